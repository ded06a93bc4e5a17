/*
 * Builds a made-up competition-data XML answer of the given size and returns it as UTF-8. It
 * writes a header carrying the stage count, up to three custom-field definitions, then classes,
 * countries, clubs, one payment per club and the entries, each numbered from 1. Every value comes
 * from its index k through fixed modulo rules, so one size always gives the same bytes. Entries
 * point at classes, clubs and combo items only by IDs generated earlier in the same answer.
 */
#include "support/CompetitionDataAnswer.h"

#include <QString>

QByteArray MakeCompetitionDataAnswer(const TCompetitionDataAnswerSize& aSize)
{
    QString xml;
    // Reserves about 700 characters per entry plus 100000 for everything else, so the string is
    // not regrown while it is filled; 100 entries reserve 170000 characters.
    xml.reserve(aSize.Entries * 700 + 100000);
    xml += QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<vesko><competitionData>"
        "<name>Made-up Cup</name><organizer>OK Test</organizer><location>Kranj</location>"
        "<numberOfStages>%1</numberOfStages><competitionStartDate>14.06.2025</competitionStartDate>"
        "<entryDate1>01.06.2025</entryDate1><entryDate2>10.06.2025</entryDate2>"
        "<oneDayChipRentFee>2</oneDayChipRentFee><allDaysChipRentFee>3.5</allDaysChipRentFee>"
        "</competitionData>\n<customFields>")
               .arg(aSize.Stages);
    // The field count is only compared with 1, 2 and 3: 0 leaves the customFields element empty,
    // and anything above 3 gives the same three fields.
    if (aSize.CustomFields >= 1)
        xml += QStringLiteral(
            "<f><id>1</id><type>1</type><name>Note</name><description>Text</description><order>1</order>"
            "<textField><defaultTextValue></defaultTextValue></textField></f>");
    if (aSize.CustomFields >= 2) {
        xml += QStringLiteral(
            "<f><id>2</id><type>2</type><name>Meal</name><description>Lunch</description><order>2</order>"
            "<comboField><defaultComboValueId>21</defaultComboValueId><comboItems>");
        // Item IDs are "2" followed by the item number (21, 22, 23), the same IDs the default
        // value and the entries' item values use.
        for (int item = 1; item <= 3; ++item)
            xml += QStringLiteral(
                "<i><id>2%1</id><value>v%1</value><displayText>Meal %1</displayText><order>%1</order>"
                "<fee>%1.5</fee><maxCompetitors></maxCompetitors></i>")
                       .arg(item);
        xml += QStringLiteral("</comboItems></comboField></f>");
    }
    if (aSize.CustomFields >= 3)
        xml += QStringLiteral(
            "<f><id>3</id><type>3</type><name>Bus</name><description>Bus</description><order>3</order>"
            "<applyFee>1</applyFee><checkField><defaultCheckValue>0</defaultCheckValue>"
            "<feeChecked>4</feeChecked><feeUnchecked>0</feeUnchecked></checkField></f>");
    xml += QStringLiteral("</customFields>\n<classes>");
    // Fees vary with k % 5: class 7 gets 10, 17 and 12.
    for (int k = 1; k <= aSize.Classes; ++k)
        xml += QStringLiteral("<c><id>%1</id><name>Class %1</name><dateOneDayFee1>%2</dateOneDayFee1>"
                              "<dateAllDaysFee1>%3</dateAllDaysFee1><dateOneDayFee2>%4</dateOneDayFee2></c>")
                   .arg(k)
                   .arg(8 + k % 5)
                   .arg(15 + k % 5)
                   .arg(10 + k % 5);
    xml += QStringLiteral("</classes>\n<countries>");
    for (int k = 1; k <= aSize.Countries; ++k)
        xml += QStringLiteral(
            "<c><id>%1</id><countryName>Country %1</countryName><countryShortName>C%1</countryShortName></c>")
                   .arg(k);
    xml += QStringLiteral("</countries>\n<clubs>");
    // With 5 countries, club 5 gets country 1 + 5 % 5 = 1; with no countries the ID is 0, which
    // also keeps the modulo from dividing by zero. Every seventh club has a custom fee of 50, the
    // others an empty one.
    for (int k = 1; k <= aSize.Clubs; ++k)
        xml += QStringLiteral("<c><id>%1</id><longName>Club number %1</longName><shortName>CL%1</shortName>"
                              "<paymentNote>note %1</paymentNote><countryId>%2</countryId>"
                              "<customEntryFee>%3</customEntryFee></c>")
                   .arg(k)
                   .arg(aSize.Countries > 0 ? 1 + k % aSize.Countries : 0)
                   .arg(k % 7 == 0 ? QStringLiteral("50") : QString());
    xml += QStringLiteral("</clubs>\n<payments>");
    // Club k pays 10 * k with ".25" appended, so club 3 pays 30.25.
    for (int k = 1; k <= aSize.Clubs; ++k)
        xml += QStringLiteral(
            "<p><clubId>%1</clubId><amount>%2.25</amount><paymentDate>05.06.2025</paymentDate></p>")
                   .arg(k)
                   .arg(10 * k);
    xml += QStringLiteral("</payments>\n<entries>\n");
    for (int k = 1; k <= aSize.Entries; ++k) {
        QString days;
        // Entries whose k is a multiple of 5 skip stage 1 (day1 is 0) and run every other stage.
        for (int stage = 1; stage <= aSize.Stages; ++stage)
            days += QStringLiteral("<day%1>%2</day%1>").arg(stage).arg(k % 5 == 0 && stage == 1 ? 0 : 1);
        QString values;
        if (aSize.CustomFields >= 1)
            values += QStringLiteral("<v><fieldId>1</fieldId><value>note %1</value></v>").arg(k);
        // Every fourth entry has an empty item; the others get 2 followed by 1 + k % 3, so entry 5
        // picks item 23.
        if (aSize.CustomFields >= 2)
            values += QStringLiteral("<v><fieldId>2</fieldId><itemId>%1</itemId></v>")
                          .arg(k % 4 == 0 ? QString() : QStringLiteral("2%1").arg(1 + k % 3));
        if (aSize.CustomFields >= 3)
            values += QStringLiteral("<v><fieldId>3</fieldId><value>%1</value></v>").arg(k % 2);
        // Each chained arg fills the lowest remaining placeholder, all its copies at once, so %1
        // stands for k in the names and the national ID. Entry 10 with 10 classes gets class 1 +
        // 10 % 10 = 1, has no chip, and has a payment date because it is even.
        xml += QStringLiteral(
            "<e><firstName>First%1</firstName><lastName>Last%1</lastName><nationalId>N%1</nationalId>"
            "<classId>%2</classId><clubId>%3</clubId><customEntryFee></customEntryFee>"
            "<insertDate>%4.06.2025</insertDate>%5<chipNumber>%6</chipNumber>"
            "<userProfileId>%7</userProfileId><entryId>%8</entryId><paymentDate>%9</paymentDate>"
            "<customFields>%10</customFields></e>\n")
                   .arg(k)
                   .arg(aSize.Classes > 0 ? 1 + k % aSize.Classes : 1)
                   .arg(aSize.Clubs > 0 ? 1 + k % aSize.Clubs : 0)
                   .arg(1 + k % 12)
                   .arg(days)
                   .arg(k % 10 == 0 ? QString() : QString::number(100000 + k))
                   .arg(500000 + k)
                   .arg(100000 + k)
                   .arg(k % 2 == 0 ? QStringLiteral("03.06.2025") : QString())
                   .arg(values);
    }
    xml += QStringLiteral("</entries></vesko>\n");
    // Encoded as UTF-8, the encoding the XML declaration names.
    return xml.toUtf8();
}
