#include "shell/ui/RibbonColours.h"

#include "shell/ui/MainWindowServices.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace {

// Lives as a child of the ribbon and watches it for the program's look changing.
class TRibbonColourFollower final : public QObject
{
public:
    TRibbonColourFollower(QWidget& aRibbon, const TMainWindowServices& aServices)
        : QObject(&aRibbon)
        , fRibbon(aRibbon)
        , fServices(aServices)
    {
        // The ribbon paints its own face, so its colours show between the groups too.
        aRibbon.setAutoFillBackground(true);
        aRibbon.installEventFilter(this);
        Apply();
    }

protected:
    bool eventFilter(QObject* aWatched, QEvent* aEvent) override
    {
        const QEvent::Type type = aEvent->type();
        if (aWatched == &fRibbon && (type == QEvent::ApplicationPaletteChange || type == QEvent::StyleChange)
            && !fPending) {
            // The main window finishes changing its look after the application's palette has been
            // sent round: the colours are read once it is done.
            fPending = true;
            QTimer::singleShot(0, this, [this] {
                fPending = false;
                Apply();
            });
        }
        return false;
    }

private:
    void Apply() { fRibbon.setPalette(fServices.RibbonPalette()); }

    QWidget& fRibbon;
    const TMainWindowServices& fServices;
    bool fPending = false;
};

} // namespace

void FollowRibbonColours(QWidget& aRibbon, const TMainWindowServices& aServices)
{
    new TRibbonColourFollower(aRibbon, aServices);
}
