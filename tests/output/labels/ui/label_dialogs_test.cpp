// The label box, image and printing-settings dialogs offscreen: what they offer for a design's
// labels type, that OK writes the box or design only after every check, and the line-style box.
#include "output/labels/AddDataBox.h"
#include "output/labels/Labels.h"
#include "output/labels/ui/AddDataBoxForm.h"
#include "output/labels/ui/AddImageForm.h"
#include "output/labels/ui/LabelPrintingSettingsForm.h"
#include "output/labels/ui/PenStylesCombo.h"
#include "support/ChildWindowSteps.h"
#include "support/DialogControls.h"
#include "support/MessageCapture.h"
#include "support/WidgetChecks.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Builds a design whose only set field is the labels type, which decides what the dialogs below
// offer.
TLabelDesign Design(TLabelsType aType)
{
    TLabelDesign design;
    design.LabelsType = aType;
    return design;
}

} // namespace

TEST(AddDataBoxForm, OffersTheDataTypesOfTheLabelsType)
{
    const TLabelDesign clubs = Design(ltClubs);
    TAddDataBoxForm form(dbfData, clubs);
    form.show();
    auto* combo = Child<QComboBox>(form, "DataTypeCombo");
    ASSERT_NE(combo, nullptr);
    // Club labels get club, competition and date items only, in this order.
    EXPECT_EQ(Items(*combo),
        QStringList({ "Club->Long name", "Club->Short name", "Club->Database ID", "Club->Country->Long name",
            "Club->Country->Short name", "Competition->Name", "Competition->Place", "Competition->Organizer",
            "Current date", "Current time" }));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Add data box"));
    // The text field is hidden for a data box; the text-box tests below type into it.
    EXPECT_FALSE(Child<QLineEdit>(form, "TextEdit")->isVisible());

    const TLabelDesign competitors = Design(ltCompetitors);
    TAddDataBoxForm competitorForm(dbfData, competitors);
    auto* competitorCombo = Child<QComboBox>(competitorForm, "DataTypeCombo");
    // A competitor design offers 27 data types, opens on the first of them and offers none of the
    // club ones.
    EXPECT_EQ(competitorCombo->count(), 27);
    EXPECT_EQ(competitorCombo->currentText(), QStringLiteral("Competitor->First name"));
    EXPECT_EQ(competitorCombo->findText(QStringLiteral("Club->Long name")), -1);
}

TEST(AddDataBoxForm, DataTypeSetsTheRightHandGroupAndAlignment)
{
    const TLabelDesign design = Design(ltCompetitors);
    TAddDataBoxForm form(dbfData, design);
    form.show();
    auto* combo = Child<QComboBox>(form, "DataTypeCombo");
    auto* group = Child<QGroupBox>(form, "AdditionalInfoGroup");
    auto* pages = Child<QStackedWidget>(form, "AdditionalPages");
    auto* alignment = Child<QGroupBox>(form, "AlignmentGroup");
    ASSERT_TRUE(combo && group && pages && alignment);
    EXPECT_FALSE(group->isVisible());
    // Width taken before any extra group shows, to compare with once split times widen the dialog.
    const int narrow = form.width();

    // Split times show page 1 of the group and turn alignment off, while chip number below shows
    // page 0 with alignment on.
    SelectText(*combo, "Competitor->Split times");
    EXPECT_TRUE(AllVisibleInWindow(form, group, pages));
    EXPECT_EQ(pages->currentIndex(), 1);
    EXPECT_FALSE(alignment->isEnabled());
    // Lets queued layout events run so that the dialog's new size is applied before its width is
    // read.
    QApplication::processEvents();
    EXPECT_GT(form.width(), narrow);

    SelectText(*combo, "Competitor->Chip number");
    EXPECT_TRUE(AllVisibleInWindow(form, group, pages));
    EXPECT_EQ(pages->currentIndex(), 0);
    EXPECT_TRUE(alignment->isEnabled());
    // The stage number is editable only for "Fixed".
    EXPECT_FALSE(Child<QSpinBox>(form, "StageSpin")->isEnabled());
    Child<QRadioButton>(form, "StageFixedRadio")->click();
    EXPECT_TRUE(Child<QSpinBox>(form, "StageSpin")->isEnabled());

    // Class name hides the group again and keeps alignment enabled.
    SelectText(*combo, "Competitor->Class name");
    EXPECT_FALSE(group->isVisible());
    EXPECT_TRUE(alignment->isEnabled());
}

TEST(AddDataBoxForm, NewBoxesAreMadeOnlyWhenOkPasses)
{
    // Collects the error messages the dialogs report, read back through Errors.
    TMessageCapture messages;
    const TLabelDesign design = Design(ltCompetitors);

    // A text box without text is refused; with text it is made with the new-box defaults.
    TAddDataBoxForm text(dbfText, design);
    text.show();
    EXPECT_EQ(text.windowTitle(), QStringLiteral("Add text box"));
    // OK with empty text reports one error, makes no box and leaves the dialog open for another
    // try.
    ClickOk(text);
    EXPECT_EQ(messages.Errors, QStringList { "Please input text to be displayed." });
    EXPECT_EQ(text.LabelBox(), nullptr);
    EXPECT_TRUE(text.isVisible());
    QTest::keyClicks(Child<QLineEdit>(text, "TextEdit"), QStringLiteral("Start"));
    ClickOk(text);
    // TakeNewBox hands over ownership of the box made by a passing OK; before that, LabelBox() is
    // null.
    std::unique_ptr<TLabelBox> box = text.TakeNewBox();
    ASSERT_TRUE(box);
    EXPECT_EQ(text.result(), QDialog::Accepted);
    // A new text box gets Times New Roman 12, left alignment and a transparent background with
    // white as its colour.
    EXPECT_EQ(box->BoxType, lbtText);
    EXPECT_EQ(box->Text, QStringLiteral("Start"));
    EXPECT_EQ(box->Font.Name, QStringLiteral("Times New Roman"));
    EXPECT_EQ(box->Font.Size, 12);
    EXPECT_EQ(box->Alignment, taLeftJustify);
    EXPECT_EQ(box->BackgroundType, btTransparent);
    EXPECT_EQ(box->BackgroundColor, DesignColorWhite);

    // A data box with a fixed stage, centred, coloured.
    TAddDataBoxForm data(dbfData, design);
    data.show();
    SelectText(*Child<QComboBox>(data, "DataTypeCombo"), "Competitor->Chip number");
    Child<QRadioButton>(data, "StageFixedRadio")->click();
    Child<QSpinBox>(data, "StageSpin")->setValue(3);
    Child<QRadioButton>(data, "CenterRadio")->click();
    Child<QRadioButton>(data, "ColouredRadio")->click();
    data.SetBackgroundColor(0x00FF00);
    ClickOk(data);
    // Reassigning the unique_ptr frees the text box taken above.
    box = data.TakeNewBox();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->BoxType, lbtSimpleExpression);
    EXPECT_EQ(box->SimpleExpressionBoxDataType, dtCompetitorChipNumber);
    EXPECT_EQ(box->StageType, stFixed);
    EXPECT_EQ(box->Stage, 3);
    // Alignment is compared as its integer value, 2 for the centre radio.
    EXPECT_EQ(int(box->Alignment), 2);
    EXPECT_EQ(box->BackgroundType, btColoured);
    EXPECT_EQ(box->BackgroundColor, 0x00FF00u);
    // The fixed stage 3 goes into both calls, and the box shows an empty string when the chip
    // number is -1.
    EXPECT_EQ(box->GetExpression(),
        QStringLiteral("if(COMPETITOR_CHIP_NUMBER(3)<>-1, COMPETITOR_CHIP_NUMBER(3), '')"));
}

// Editing works on the box in place, but only after OK passed every check.
TEST(AddDataBoxForm, EditRoundTrips)
{
    struct TCase
    {
        const char* name;
        TLabelsType labelsType;
        TLabelBoxType boxType;
        TBoxDataType dataType;
        const char* expression;
        // What the test does before OK: "untick", "type CLUB_LONG_NAME", "none".
        const char* action;
        const char* error; // empty: accepted
        TLabelBoxType boxTypeAfter;
    };
    // COMPETITION_NAME is accepted on a club label, while CLUB_LONG_NAME is refused on a
    // competitor label. Unticking a conditional image turns the box into an advanced expression. A
    // club label refuses a competitor data type it does not offer.
    const TCase cases[] = {
        { "unknown identifier", ltCompetitors, lbtAdvancedExpression, dtNone, "COMPETITOR_LAST_NAME",
            "type CLUB_LONG_NAME", "Unknown identifier CLUB_LONG_NAME", lbtAdvancedExpression },
        { "shared identifier on a club label", ltClubs, lbtAdvancedExpression, dtNone, "CLUB_SHORT_NAME",
            "type COMPETITION_NAME", "", lbtAdvancedExpression },
        { "syntax error", ltCompetitors, lbtAdvancedExpression, dtNone, "COMPETITOR_LAST_NAME",
            "type COMPETITOR_LAST_NAME +", "Unexpected end of factor", lbtAdvancedExpression },
        { "conditional image unticked", ltCompetitors, lbtConditionalImage, dtNone, "'flag.png'", "untick",
            "", lbtAdvancedExpression },
        { "type not offered", ltClubs, lbtSimpleExpression, dtCompetitorFirstName, "", "none",
            "Please select data type.", lbtSimpleExpression },
        { "type offered", ltCompetitors, lbtSimpleExpression, dtCompetitorFirstName, "", "none", "",
            lbtSimpleExpression },
    };
    // Each case gets its own message capture, design and box, so errors and edits from one case
    // cannot reach the next.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TMessageCapture messages;
        TLabelDesign design = Design(c.labelsType);
        TLabelBox& box = design.AddBox();
        box.BoxType = c.boxType;
        box.SimpleExpressionBoxDataType = c.dataType;
        box.AdvancedExpression = QString::fromUtf8(c.expression);
        // A non-default font and alignment: the font must come through OK unchanged, and the
        // alignment shows whether OK wrote to the box.
        box.Font.Name = QStringLiteral("Arial");
        box.Alignment = taRightJustify;

        // Opened on the box by reference, the form edits it in place, as the check LabelBox() ==
        // &box confirms below.
        TAddDataBoxForm form(box, DataBoxFieldTypeOf(box), design);
        form.show();
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Edit data box"));
        auto* check = Child<QCheckBox>(form, "ConditionalImageCheck");
        auto* memo = Child<QPlainTextEdit>(form, "ExpressionMemo");
        EXPECT_EQ(check->isChecked(), c.boxType == lbtConditionalImage);
        // The form opens showing the box's right alignment.
        EXPECT_TRUE(Child<QRadioButton>(form, "RightRadio")->isChecked());
        const QString action = QString::fromUtf8(c.action);
        if (action == QLatin1String("untick"))
            check->click();
        else if (action.startsWith(QLatin1String("type ")))
            memo->setPlainText(action.mid(5));
        // Left is chosen in every case, so the box's alignment after OK tells whether the form
        // wrote anything.
        Child<QRadioButton>(form, "LeftRadio")->click();
        ClickOk(form);

        // A refused OK must leave every field as it was, the Left choice included, and the dialog
        // must not be accepted.
        if (*c.error) {
            EXPECT_EQ(messages.Errors, QStringList { QString::fromUtf8(c.error) });
            EXPECT_NE(form.result(), QDialog::Accepted);
            // Nothing of the box changed.
            EXPECT_EQ(box.Alignment, taRightJustify);
            EXPECT_EQ(box.AdvancedExpression, QString::fromUtf8(c.expression));
            EXPECT_EQ(box.SimpleExpressionBoxDataType, c.dataType);
        } else {
            // Any errors are joined with '|' into the failure message.
            EXPECT_TRUE(messages.Errors.isEmpty()) << messages.Errors.join(u'|').toStdString();
            EXPECT_EQ(form.result(), QDialog::Accepted);
            EXPECT_EQ(form.LabelBox(), &box);
            EXPECT_EQ(box.Alignment, taLeftJustify);
            EXPECT_EQ(box.Font.Name, QStringLiteral("Arial"));
        }
        // Checked in both branches: a refused box keeps its type, and an accepted unticked
        // conditional image becomes an advanced expression.
        EXPECT_EQ(box.BoxType, c.boxTypeAfter);
    }
}

TEST(AddDataBoxForm, CancelKeepsTheBox)
{
    TLabelDesign design = Design(ltCompetitors);
    TLabelBox& box = design.AddBox();
    box.Text = QStringLiteral("Start");
    // The edit shows the box's text, but the typed change is not written back on Cancel, so the
    // box keeps "Start".
    TAddDataBoxForm form(box, dbfText, design);
    form.show();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Edit text box"));
    auto* edit = Child<QLineEdit>(form, "TextEdit");
    EXPECT_EQ(edit->text(), QStringLiteral("Start"));
    edit->setText(QStringLiteral("Finish"));
    QTest::mouseClick(Child<QPushButton>(form, "CancelButton"), Qt::LeftButton);
    EXPECT_EQ(box.Text, QStringLiteral("Start"));
}

// Each case writes its file into one temporary folder and loads it through a fresh form. If the
// file is taken, the test presses OK and compares the stored box with the file.
TEST(AddImageForm, KeepsTheBytesOfTheFourKindsAndRefusesOthers)
{
    QTemporaryDir folder;
    // A 6 x 4 picture, so the box size after OK can be matched to the pixel size.
    QImage image(6, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    struct TCase
    {
        const char* file;
        const char* format; // written by Qt; null: the bytes below
        QByteArray bytes;
        bool accepted;
        TLabelPicture::TKind kind;
    };
    // A 1 x 1 GIF, which labels do not take.
    const QByteArray gif
        = QByteArray::fromBase64("R0lGODlhAQABAIAAAP///wAAACH5BAEAAAAALAAAAAABAAEAAAICRAEAOw==");
    const TCase cases[] = {
        { "a.png", "PNG", {}, true, TLabelPicture::pkPng },
        { "b.jpg", "JPEG", {}, true, TLabelPicture::pkJpeg },
        { "c.bmp", "BMP", {}, true, TLabelPicture::pkBitmap },
        { "d.ico", "ICO", {}, true, TLabelPicture::pkIcon },
        // The name does not decide: a PNG named .txt is a PNG.
        { "e.txt", "PNG", {}, true, TLabelPicture::pkPng },
        { "f.gif", nullptr, gif, false, TLabelPicture::pkNone },
        { "g.txt", nullptr, "just some text", false, TLabelPicture::pkNone },
        { "h.png", nullptr, QByteArray("\x89PNG\r\n\x1a\n broken", 16), false, TLabelPicture::pkNone },
        { "missing.png", nullptr, {}, false, TLabelPicture::pkNone },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.file);
        const QString path = folder.filePath(QString::fromLatin1(c.file));
        // Written in Qt's format when one is named, otherwise as the raw bytes; with neither, as
        // for missing.png, no file exists at the path.
        if (c.format) {
            ASSERT_TRUE(image.save(path, c.format));
        } else if (!c.bytes.isEmpty()) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.bytes);
        }
        // A new capture, design and form per case, so only this file's errors and boxes are seen.
        TMessageCapture messages;
        TLabelDesign design;
        TAddImageForm form(design);
        form.show();
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Add image"));
        // The kind is decided by the bytes: e.txt is taken as a PNG, and h.png, which starts like
        // one, is refused.
        EXPECT_EQ(form.LoadImageFile(path), c.accepted);
        if (!c.accepted) {
            EXPECT_EQ(messages.Errors, QStringList { "Invalid image format!" });
            EXPECT_TRUE(form.Picture().IsEmpty());
            // A refused file leaves no picture, so OK is not tried for it.
            continue;
        }
        ClickOk(form);
        // OK on an add form appends one box to the design and returns it from LabelBox().
        ASSERT_EQ(design.ListOfBoxes.size(), 1u);
        const TLabelBox& box = *design.ListOfBoxes.front();
        EXPECT_EQ(form.LabelBox(), &box);
        EXPECT_EQ(box.BoxType, lbtImage);
        EXPECT_EQ(box.Picture.Kind(), c.kind);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // The stored bytes equal the file's, so the picture is kept as read rather than
        // re-encoded.
        EXPECT_EQ(box.Picture.Bytes(), file.readAll());
        // Width and height follow the image's 6 x 4 pixels.
        EXPECT_EQ(box.Width, 6);
        EXPECT_EQ(box.Height, 4);
    }
}

TEST(AddImageForm, EditShowsThePictureAndCancelAddsNothing)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("big.png"));
    QImage image(20, 10, QImage::Format_RGB32);
    image.fill(Qt::blue);
    ASSERT_TRUE(image.save(path, "PNG"));

    TLabelDesign design;
    TAddImageForm add(design);
    add.show();
    ASSERT_TRUE(add.LoadImageFile(path));
    // Cancel after a picture is loaded adds no box.
    QTest::mouseClick(Child<QPushButton>(add, "CancelButton"), Qt::LeftButton);
    EXPECT_TRUE(design.ListOfBoxes.empty());

    TLabelBox& box = design.AddBox();
    box.BoxType = lbtImage;
    // The PNG saved above loads, so FromFile's result is used directly.
    box.Picture = *TLabelPicture::FromFile(path);
    TAddImageForm edit(box, design);
    edit.show();
    // Opened on an existing box, the form reports OpenType 1 and holds the box's own bytes.
    EXPECT_EQ(edit.OpenType(), 1);
    EXPECT_EQ(edit.Picture().Bytes(), box.Picture.Bytes());
    const QImage shown = Child<QWidget>(edit, "ImageView")->grab().toImage();
    // The blue centre pixel of the view shows that the picture was drawn.
    EXPECT_TRUE(shown.pixelColor(shown.width() / 2, shown.height() / 2) == QColor(Qt::blue));
    ClickOk(edit);
    // OK on the edit form changes the box in place: there is still one box, now sized 20 x 10 from
    // the picture.
    EXPECT_EQ(design.ListOfBoxes.size(), 1u);
    EXPECT_EQ(box.Width, 20);
    EXPECT_EQ(box.Height, 10);
}

TEST(LabelPrintingSettingsForm, ShowsAndStoresTheDesignsSettings)
{
    TMessageCapture messages;
    TLabelDesign design;
    design.ConditionOperand1 = dtCompetitorClass;
    design.ConditionOperator = opBeginsWith;
    design.ConditionOperand2 = QStringLiteral("m21");
    design.SortCompetitorsBy = cstClubID;
    design.PrintVacants = true;
    TLabelPrintingSettingsForm form(design);
    form.show();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Labels printing settings"));
    auto* operand = Child<QComboBox>(form, "OperandCombo");
    auto* op = Child<QComboBox>(form, "OperatorCombo");
    auto* value = Child<QLineEdit>(form, "ValueEdit");
    auto* sort = Child<QComboBox>(form, "SortCombo");
    auto* vacants = Child<QCheckBox>(form, "PrintVacantsCheck");
    ASSERT_TRUE(operand && op && value && sort && vacants);
    EXPECT_EQ(operand->count(), 12); // the empty operand and eleven competitor operands
    EXPECT_EQ(operand->currentText(), QStringLiteral("Competitor->Class name"));
    EXPECT_EQ(op->currentText(), QStringLiteral("Begins with"));
    EXPECT_EQ(op->count(), 10);
    EXPECT_EQ(value->text(), QStringLiteral("m21"));
    EXPECT_EQ(sort->currentText(), QStringLiteral("Competitor->Club->Database ID"));
    // Twelve sort choices for competitor labels; cstClubID shows as Competitor->Club->Database ID.
    EXPECT_EQ(sort->count(), 12);
    EXPECT_TRUE(vacants->isEnabled() && vacants->isChecked());

    // Another operand refills the operators and selects the first; an integer operand needs an
    // integer value, and nothing is stored until it has one.
    SelectText(*operand, "Competitor->Start number");
    EXPECT_EQ(op->currentText(), QStringLiteral("Equals"));
    SelectText(*op, "Greater than");
    // Both a non-integer and an empty value are refused, and the errors are cleared each time so
    // each refusal reports exactly one message.
    for (const char* refused : { "12a", "" }) {
        messages.Errors.clear();
        value->setText(QString::fromUtf8(refused));
        ClickOk(form);
        EXPECT_EQ(messages.Errors, QStringList { "Invalid integer value" }) << refused;
        // The newly picked operand is not stored, so a refused OK changes nothing in the design.
        EXPECT_EQ(design.ConditionOperand1, dtCompetitorClass);
        // Either the value edit has focus again, or no widget has focus at all.
        EXPECT_TRUE(value->hasFocus() || !QApplication::focusWidget());
    }
    // Spaces around the number pass the check, and the text is stored as typed, spaces included.
    value->setText(QStringLiteral(" 100 "));
    SelectText(*sort, "Competitor->Last name");
    // Unticks print vacants, which OK then stores as false.
    vacants->click();
    ClickOk(form);
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(design.ConditionOperand1, dtCompetitorStartNumber);
    EXPECT_EQ(design.ConditionOperator, opGreaterThan);
    EXPECT_EQ(design.ConditionOperand2, QStringLiteral(" 100 "));
    EXPECT_EQ(design.SortCompetitorsBy, cstLastName);
    EXPECT_FALSE(design.PrintVacants);
}

TEST(LabelPrintingSettingsForm, EmptyOperandClubDesignAndBorder)
{
    TLabelDesign design = Design(ltClubs);
    design.ConditionOperand1 = dtCompetitorClass; // not offered on club labels: the first is shown
    design.ConditionOperator = opContains;
    design.SortClubsBy = clstShortName;
    design.SortCompetitorsBy = cstClubID;
    TLabelPrintingSettingsForm form(design);
    form.show();
    auto* operand = Child<QComboBox>(form, "OperandCombo");
    // Six operands, the first of them empty and shown because the stored competitor operand is not
    // among them.
    EXPECT_EQ(operand->count(), 6);
    EXPECT_EQ(operand->currentText(), QString());
    // An empty operand lists no operators.
    EXPECT_EQ(Child<QComboBox>(form, "OperatorCombo")->count(), 0);
    auto* vacants = Child<QCheckBox>(form, "PrintVacantsCheck");
    // Print vacants is disabled and unticked on a club design.
    EXPECT_FALSE(vacants->isEnabled());
    EXPECT_FALSE(vacants->isChecked());
    // A club design shows its SortClubsBy choice in the sort combo.
    EXPECT_EQ(Child<QComboBox>(form, "SortCombo")->currentText(), QStringLiteral("Club->Short name"));

    // The border is the design's as soon as it is chosen; Cancel keeps it.
    auto* border = Child<TPenStylesCombo>(form, "BorderCombo");
    EXPECT_EQ(border->SelectedPenStyle(), npsNone);
    border->setCurrentIndex(border->findData(int(npsDash)));
    // Qt emits activated only for a user's choice, not for setCurrentIndex, so the test emits it
    // to act as the user.
    emit border->activated(border->currentIndex());
    EXPECT_EQ(design.LabelBorder, npsDash);
    QTest::mouseClick(Child<QPushButton>(form, "CancelButton"), Qt::LeftButton);
    // Cancel keeps the border stored above, while the condition stays as it was.
    EXPECT_EQ(design.LabelBorder, npsDash);
    EXPECT_EQ(design.ConditionOperand1, dtCompetitorClass);

    TLabelPrintingSettingsForm again(design);
    again.show();
    // A new form reads the dash back from the design.
    EXPECT_EQ(Child<TPenStylesCombo>(again, "BorderCombo")->SelectedPenStyle(), npsDash);
    ClickOk(again);
    // OK with the empty operand clears the condition to dtNone and opNone and clears PrintVacants,
    // while both sorts stay as they were.
    EXPECT_EQ(design.ConditionOperand1, dtNone);
    EXPECT_EQ(design.ConditionOperator, opNone);
    EXPECT_FALSE(design.PrintVacants);
    EXPECT_EQ(design.SortClubsBy, clstShortName);
    EXPECT_EQ(design.SortCompetitorsBy, cstClubID);
}

TEST(PenStylesCombo, OffersNineStylesAndDrawsTheirLines)
{
    TPenStylesCombo combo;
    // Nine items, numbered 1 to 10 without 5.
    EXPECT_EQ(Items(combo), QStringList({ "1", "2", "3", "4", "6", "7", "8", "9", "10" }));
    EXPECT_EQ(combo.SelectedPenStyle(), npsNone);
    combo.SetSelectedPenStyle(npsSolid3);
    EXPECT_EQ(combo.SelectedPenStyle(), npsSolid3);
    // Styles not in the list, double solid and none, select nothing: the index is -1 and npsNone
    // is reported.
    for (TNewPenStyles missing : { npsDoubleSolid, npsNone }) {
        combo.SetSelectedPenStyle(missing);
        EXPECT_EQ(combo.SelectedPenStyle(), npsNone);
        EXPECT_EQ(combo.currentIndex(), -1);
    }

    // Line rows across the item's middle (dark, or white on the highlight): as many as the style
    // is wide.
    auto lineRows = [&](TNewPenStyles aStyle, bool aHighlighted) {
        QImage item(60, 15, QImage::Format_RGB32);
        QPainter painter(&item);
        // DrawItem takes any style, including double solid, which the list does not offer.
        combo.DrawItem(painter, item.rect(), aStyle, aHighlighted);
        painter.end();
        // Rows counted in column 30 of the 60 x 15 item: gray under 100 when plain, pure white
        // when highlighted.
        int rows = 0;
        for (int y = 0; y < item.height(); ++y)
            rows += aHighlighted ? item.pixel(30, y) == qRgb(255, 255, 255) : qGray(item.pixel(30, y)) < 100;
        return rows;
    };
    // Expected rows: npsSolid 1, npsSolid4 4, npsDoubleSolid 2 for its two lines, npsClear 0.
    EXPECT_EQ(lineRows(npsSolid, false), 1);
    EXPECT_EQ(lineRows(npsSolid4, false), 4);
    EXPECT_EQ(lineRows(npsDoubleSolid, false), 2);
    EXPECT_EQ(lineRows(npsClear, false), 0);
    // Even with a dark blue colour set, the highlighted npsSolid2 is counted as two white rows.
    combo.SelectedColor = Qt::darkBlue;
    EXPECT_EQ(lineRows(npsSolid2, true), 2);

    // The closed box shows the chosen line, not its number.
    combo.resize(120, 24);
    combo.show();
    combo.SetSelectedPenStyle(npsSolid4);
    const QImage closed = combo.grab().toImage();
    int dark = 0;
    for (int y = 0; y < closed.height(); ++y)
        dark += qGray(closed.pixel(closed.width() / 3, y)) < 60;
    // At least four dark rows for the four-row line of npsSolid4.
    EXPECT_GE(dark, 4);
    combo.SetSelectedPenStyle(npsClear);
    const QImage clear = combo.grab().toImage();
    dark = 0;
    for (int y = 0; y < clear.height(); ++y)
        dark += qGray(clear.pixel(clear.width() / 3, y)) < 60;
    EXPECT_LE(dark, 2); // the frame at most
}
