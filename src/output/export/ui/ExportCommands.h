#pragma once

class QWidget;

// The main window's two export commands, each a modal dialog owned by aParent.

// "Export data": the fixed competitor export (TExportDataForm), shown modally and freed.
void ExportDataCommand(QWidget* aParent);

// "New export" (a hidden command): the selection dialog for export definitions; "Modify" loads the
// chosen definition (a load error is shown, and the editor gets what could be read), "New" starts
// an empty one without a name; then the editor (TDataExportForm) runs modally. Closing the
// selection dialog in any other way does nothing.
void NewExportCommand(QWidget* aParent);
