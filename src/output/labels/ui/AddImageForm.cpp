/*
 * Lets the user pick a picture for an image box and shows it scaled to fit in the dialog. The
 * select button opens a file dialog, LoadImageFile keeps the loaded picture in fPicture and hands
 * its image to the view, and accept writes fPicture into the box. The editing constructor runs the
 * plain one first and then seeds fPicture from the box. A new box is appended to the design only
 * inside accept, so Cancel leaves the design untouched.
 */
#include "output/labels/ui/AddImageForm.h"

#include "core/base/Translations.h"
#include "output/labels/AddImage.h"
#include "shell/ui/DialogButtons.h"

#include <QFileDialog>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Looks up aKey under this dialog's translation context, falling back to aDefault.
QString T(const char* aKey, const char* aDefault)
{
    return TrIn(QStringLiteral("TAddImageForm"), QString::fromLatin1(aKey), QString::fromUtf8(aDefault));
}

} // namespace

// Shows the picture scaled to fit, keeping its proportions.
class TAddImageForm::TImageView : public QWidget
{
public:
    explicit TImageView(QWidget* aParent)
        : QWidget(aParent)
    {
        setObjectName(QStringLiteral("ImageView"));
        setMinimumSize(240, 180);
    }

    void SetImage(const QImage& aImage)
    {
        fImage = aImage;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), palette().color(QPalette::Base));
        if (fImage.isNull())
            return;
        // Example: a 400×200 image in a 240×180 view scales to 240×120 and is drawn at x 0, y (180
        // - 120) / 2 = 30.
        const QSize size = fImage.size().scaled(this->size(), Qt::KeepAspectRatio);
        const QRect target(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, fImage);
    }

private:
    QImage fImage;
};

TAddImageForm::TAddImageForm(TLabelDesign& aDesign, QWidget* aParent)
    : QDialog(aParent)
    , fDesign(aDesign)
{
    setWindowTitle(T("Caption", "Add image"));
    fView = new TImageView(this);
    auto* select = new QPushButton(T("SelectImageLabel", "Click here to select image"), this);
    select->setObjectName(QStringLiteral("SelectImageButton"));
    select->setFlat(true);
    select->setCursor(Qt::PointingHandCursor);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fView, 1);
    layout->addWidget(select, 0, Qt::AlignHCenter);
    AddOkCancelButtons(*this, *layout);
    resize(360, 320);
    connect(select, &QPushButton::clicked, this, &TAddImageForm::SelectImage);
}

TAddImageForm::TAddImageForm(TLabelBox& aBox, TLabelDesign& aDesign, QWidget* aParent)
    : TAddImageForm(aDesign, aParent)
{
    // Set only after the delegated constructor has built the view that shows the picture.
    fBox = &aBox;
    fPicture = aBox.Picture;
    fView->SetImage(fPicture.Image());
}

TAddImageForm::~TAddImageForm() = default;

bool TAddImageForm::LoadImageFile(const QString& aFileName)
{
    std::optional<TLabelPicture> picture = LoadLabelImage(aFileName);
    if (!picture) {
        // A refused file also drops the earlier picture, so a later OK passes an empty picture on
        // rather than the previous one.
        fPicture = TLabelPicture();
        fView->SetImage(QImage());
        ShowErrorMessage(
            Tr(QStringLiteral("STR_INVALID_IMAGE_FORMAT"), QStringLiteral("Invalid image format!")));
        return false;
    }
    fPicture = std::move(*picture);
    fView->SetImage(fPicture.Image());
    return true;
}

void TAddImageForm::SelectImage()
{
    const QString fileName = QFileDialog::getOpenFileName(this);
    // An empty name means the file dialog was cancelled, and the current picture stays.
    if (!fileName.isEmpty())
        LoadImageFile(fileName);
}

void TAddImageForm::accept()
{
    // fAppended records that this OK made the box, so OpenType keeps reporting 0 for a new box
    // afterwards.
    if (!fBox) {
        fBox = &fDesign.AddBox();
        fAppended = true;
    }
    ApplyLabelImage(fPicture, *fBox);
    QDialog::accept();
}
