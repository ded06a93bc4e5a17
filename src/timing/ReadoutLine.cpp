/*
 * Builds cell texts for the readout list: notes joined into the name cell, the input-time cell,
 * and the rented-chip link.
 */
#include "timing/ReadoutLine.h"

#include "core/base/Globals.h"
#include "core/base/TimeFormatting.h"
#include "core/base/Translations.h"

void TReadoutLine::AddNote(const QString& aNote)
{
    // The break goes before each note, so the name stays the first line even when it is empty.
    Name += ReadoutLineBreak + aNote;
}

QString ReadoutInputTimeText(const QTime& aNow, std::optional<int> aFirstStart)
{
    QString text = SystemTimeText(aNow);
    text += ReadoutLineBreak;
    // Example: at 10:30:15 with a first start of 36000 s, (37815 - 36000) * 100 = 181500. Without
    // a first start the cell ends after the break.
    if (aFirstStart)
        text += FormatTimeHundredths(Variant((aNow.msecsSinceStartOfDay() / 1000 - *aFirstStart) * 100),
            CurrentSettings()->OtherTimeFormat, 0);
    return text;
}

QString GetChipRentedReturnedString(bool aReturned)
{
    const QString text = aReturned ? Tr(QStringLiteral("STR_CHIP_IS_RENTED_AND_RETURNED"),
                             QStringLiteral("*** Chip is rented and returned***"))
                                   : Tr(QStringLiteral("STR_CHIP_IS_RENTED_AND_NOT_RETURNED"),
                                       QStringLiteral("*** Chip is rented and NOT returned***"));
    return ReadoutLinkStart + text + ReadoutLinkEnd;
}
