// quorva_makedb competition|archive <file>: makes an empty database of that kind. The file is made
// under a temporary name and renamed at the end, so a failed run leaves no half-made database.

#include "core/db/DatabaseSchema.h"
#include "core/fb/FbError.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTextStream err(stderr);
    if (args.size() != 3
        || (args[1] != QLatin1String("competition") && args[1] != QLatin1String("archive"))) {
        err << "usage: quorva_makedb competition|archive <file>\n";
        return 2;
    }
    const QString target = args[2];
    const QString temporary = target + QStringLiteral(".new");
    QFile::remove(temporary);
    try {
        if (args[1] == QLatin1String("competition"))
            CreateCompetitionDatabase(temporary);
        else
            CreateArchiveDatabase(temporary);
    } catch (const std::exception& e) {
        err << "quorva_makedb: " << e.what() << "\n";
        return 1;
    }
    QFile::remove(target);
    if (!QFile::rename(temporary, target)) {
        err << "quorva_makedb: cannot write " << target << "\n";
        QFile::remove(temporary);
        return 1;
    }
    return 0;
}
