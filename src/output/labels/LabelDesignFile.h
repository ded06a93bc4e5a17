#pragma once

// Label design files: one design per file in the folder Labels of the per-user data folder, named
// as the organiser typed it, without extension. A tagged value stream (TaggedValueStream.h):
// header "Quorva labels v4.3.1", the sheet, then the boxes; files of the older format
// "Quorva labels v4.0.0" (no box type, no advanced expression) are read too. Files are always
// written in the current format.
//
// A design name must be a plain file name: an empty name, "." or "..", or one holding "/", "\" or
// NUL is refused with a message, so no name reaches outside the folder.

#include <QByteArray>
#include <QString>

class TLabelDesign;

extern const QString LabelsFileHeader; // "Quorva labels v4.3.1"
extern const QString LabelsFileHeaderV400; // "Quorva labels v4.0.0"

// The folder of the label designs (GetUserDataFolder()/Labels), created when missing.
QString LabelsFolder();

// Names are checked with CheckDesignFileName (SelectLabels.h): a refused name loads and saves
// nothing.

// Writes aDesign to the file aName in aFolder, replacing the file only when everything was written
// (a temporary file, flushed and checked, then put in place). On success FileName becomes aName.
// Any failure (a refused name, a file that cannot be created, a write error) shows
// "Error occured while saving labels file." followed by its cause, keeps the previous file and
// FileName, and returns false.
bool SaveLabelDesign(TLabelDesign& aDesign, const QString& aName, const QString& aFolder);
bool SaveLabelDesign(TLabelDesign& aDesign, const QString& aName);

// The bytes SaveLabelDesign writes for aDesign (the designer compares them to see unsaved edits).
QByteArray LabelDesignBytes(const TLabelDesign& aDesign);

// Reads the file aName in aFolder into a fresh design and, only when the whole file was read, moves
// its stored fields into aDesign (boxes appended), sets FileName and returns true; the run-time
// fields of aDesign stay. On failure aDesign is unchanged, false is returned and an error box says
// why: "Labels file does not exist.", "This file is not Quorva labels file." (another header), or
// "Error occured while loading labels file." (a file that cannot be read, a short or damaged
// file, an enumeration byte out of range; the cause goes to the program log). Data-type bytes are
// kept as read, whatever their value; an image of an unknown kind is skipped and left empty.
bool LoadLabelDesign(TLabelDesign& aDesign, const QString& aName, const QString& aFolder);
bool LoadLabelDesign(TLabelDesign& aDesign, const QString& aName);
