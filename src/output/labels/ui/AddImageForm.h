#pragma once

// "Add image": the picture of an image box, chosen from a file. The file's bytes are kept as they
// are (PNG, JPEG, bitmap or icon, by content); any other file is refused with "Invalid image
// format!". OK writes the picture and its pixel size into the box (a new box is appended to the
// design); Cancel changes nothing.
//
//   TAddImageForm form(design, this);          // new: OK appends the box (LabelBox())
//   TAddImageForm edit(box, design, this);     // edits box in place

#include "output/labels/Labels.h"

#include <QDialog>

class QPushButton;

class TAddImageForm : public QDialog
{
    Q_OBJECT
public:
    explicit TAddImageForm(TLabelDesign& aDesign, QWidget* aParent = nullptr);
    TAddImageForm(TLabelBox& aBox, TLabelDesign& aDesign, QWidget* aParent = nullptr);
    ~TAddImageForm() override;

    int OpenType() const { return fBox && !fAppended ? 1 : 0; } // 0 new, 1 edit
    // The edited box, or after a new-mode OK the appended one; null before.
    TLabelBox* LabelBox() const { return fBox; }

    // The picture the view shows (empty when none).
    const TLabelPicture& Picture() const { return fPicture; }
    // What confirming the open dialog does: loads aFileName into the view, or empties the view and
    // says "Invalid image format!".
    bool LoadImageFile(const QString& aFileName);

    void accept() override;

private:
    class TImageView;

    void SelectImage();

    TLabelDesign& fDesign;
    TLabelBox* fBox = nullptr;
    bool fAppended = false;
    TLabelPicture fPicture;
    TImageView* fView;
};
