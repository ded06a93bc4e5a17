#pragma once

class TWindowFactories;

// Registers the custom fields and fees windows: the modal commands CustomFields (TCustomFieldsForm)
// and Fees (TEditFeesForm), and the fee overview under its key (10). Each opens on the open
// competition's database.
void RegisterFeeWindows(TWindowFactories& aFactories);
