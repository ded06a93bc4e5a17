// quorva_makereceipts <program folder>: writes the five club receipt designs into
// <program folder>/Reports/Receipt. The build runs it to put them beside the program.

#include "output/reports/ReceiptReports.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTextStream err(stderr);
    if (args.size() != 2) {
        err << "usage: quorva_makereceipts <program folder>\n";
        return 2;
    }
    QString error;
    if (!WriteReceiptReports(args[1], error)) {
        err << "quorva_makereceipts: " << error << "\n";
        return 1;
    }
    return 0;
}
