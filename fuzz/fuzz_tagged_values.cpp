// Tagged-value files (settings, views, labels, reports) come from disk and may be damaged or
// foreign: reading arbitrary bytes must end in a value or ETaggedValueError, never in a crash or a
// huge allocation. Typed times come from the keyboard: the parsers must never raise.
#include "core/base/TaggedValueStream.h"
#include "core/base/TimeFormatting.h"

#include <QBuffer>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* aData, std::size_t aSize)
{
    QByteArray bytes(reinterpret_cast<const char*>(aData), qsizetype(aSize));

    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        TTaggedValueReader reader(buffer);
        try {
            while (!reader.AtEnd()) {
                switch (reader.ReadRawByte() % 6) {
                case 0:
                    reader.ReadInteger();
                    break;
                case 1:
                    reader.ReadBoolean();
                    break;
                case 2:
                    reader.ReadString();
                    break;
                case 3:
                    reader.ReadRawInt32();
                    break;
                case 4:
                    reader.ReadRawInt64();
                    break;
                default:
                    reader.ReadRawBytes(reader.ReadRawByte());
                    break;
                }
            }
        } catch (const ETaggedValueError&) {
        }
    }

    // Every text reads back as it was written.
    const QString text = QString::fromUtf8(bytes);
    QBuffer out;
    out.open(QIODevice::ReadWrite);
    TTaggedValueWriter(out).WriteString(text);
    out.seek(0);
    if (TTaggedValueReader(out).ReadString() != text)
        std::abort();

    ClockTextToSeconds(text);
    for (auto format : { stdfRelativeHHMMSS, stdfRelativeMMMSS, stdfAbsoluteHHMMSS })
        TimeTextToSeconds(text, format, 1, 0, false, nullptr);
    return 0;
}
