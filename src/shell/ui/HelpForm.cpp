/*
 * Makes the program's help a separate top-level text browser and chooses which page a help context
 * shows. Relative page names are looked up first in the Help folder beside the program and then in
 * the built-in resources.
 */
#include "shell/ui/HelpForm.h"

#include "core/base/ProgramFolders.h"
#include "shell/ui/WindowTexts.h"

#include <QDir>
#include <QFileInfo>

THelpForm::THelpForm(QWidget* aParent)
    : QTextBrowser(aParent)
{
    setObjectName(QStringLiteral("HelpForm"));
    setWindowFlag(Qt::Window);
    auto* texts = new TWindowTexts(this, TScopedTexts());
    texts->WindowTitle(this, "STR_HELP_CAPTION", "Quorva Help");
    setOpenLinks(true);
    setOpenExternalLinks(false);
    // Search paths are tried in this order, so a page on disk under Help is used before a built-in
    // page with the same name.
    setSearchPaths({ GetProgramFolder() + QStringLiteral("/Help"), QStringLiteral(":/help") });
    resize(760, 560);
}

void THelpForm::ShowContext(int aContext)
{
    QString page = QStringLiteral("index.html");
    // Context 1 always goes to the index without touching the disk.
    if (aContext != 1) {
        const QString own = QStringLiteral("context%1.html").arg(aContext);
        // The page "context7.html" replaces the index as soon as any search folder holds it;
        // otherwise "index.html" stays.
        for (const QString& folder : searchPaths())
            if (QFileInfo::exists(folder + QLatin1Char('/') + own))
                page = own;
    }
    setSource(QUrl(page));
    show();
    raise();
    activateWindow();
}
