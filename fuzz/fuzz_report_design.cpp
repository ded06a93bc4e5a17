// Report design files come from disk and may be damaged or foreign: reading arbitrary bytes must
// end in a design or a refusal, never in a crash, a huge allocation or a half-changed report. A
// design that was read writes back to bytes that read again to the same bytes.
#include "output/reports/ReportDesignFile.h"
#include "output/reports/UserDefinedReport.h"

#include <QBuffer>
#include <cstdint>
#include <cstdlib>

namespace {

QByteArray Written(const TUserDefinedReport& aReport)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    WriteUserDefinedReport(aReport, buffer);
    return buffer.data();
}

TReportFileReadResult Read(TUserDefinedReport& aReport, QByteArray aBytes)
{
    QBuffer buffer(&aBytes);
    buffer.open(QIODevice::ReadOnly);
    return ReadUserDefinedReport(aReport, buffer);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* aData, std::size_t aSize)
{
    const QByteArray bytes(reinterpret_cast<const char*>(aData), qsizetype(aSize));
    TUserDefinedReport report;
    report.AddBand(udrbData).AddBox();
    const QByteArray before = Written(report);
    if (Read(report, bytes) != TReportFileReadResult::Read) {
        if (Written(report) != before)
            std::abort();
        return 0;
    }
    const QByteArray once = Written(report);
    TUserDefinedReport again;
    if (Read(again, once) != TReportFileReadResult::Read || Written(again) != once)
        std::abort();
    return 0;
}
