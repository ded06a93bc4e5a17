#pragma once

class QWidget;
class TMainWindowServices;
struct TEditOutcome;

// The end of OK in the custom-field dialogs: a refused save is shown as an error and, when the name
// was refused, the focus goes to aNameEdit. True when the field was saved.
bool CustomFieldSaved(TMainWindowServices& aServices, const TEditOutcome& aOutcome, QWidget& aNameEdit);
