#pragma once

// The five club receipt designs that come with the program (Reports/Receipt/Receipt0 to Receipt4 in
// the program folder, GetReceiptReportFileName). The clubs window prints the one for the number of
// custom fields that carry a fee, with only the focused club's competitors loaded.
//
// A receipt is a competitor report grouped by clubs (vacant entries left out), sorted by last and
// first name: a title with the competition, then for the club its name and a table with a row per
// competitor (name, class, start fee, chip rent, one column for each custom field with a fee, the
// row's total), then the club's totals, what it paid and the open amount. Receipt1 to Receipt3
// have one to three custom-field columns (the first, second and third field with a fee);
// Receipt4 sums all custom fields in one column. Amounts use the money format "%2.2m".

#include <QString>
#include <memory>

class TUserDefinedReport;

// The receipt design for aLayout 0 to 4.
std::unique_ptr<TUserDefinedReport> MakeReceiptReport(int aLayout);

// Writes the five designs into aProgramFolder/Reports/Receipt, making the folders. False with aError
// set when one cannot be written.
bool WriteReceiptReports(const QString& aProgramFolder, QString& aError);
