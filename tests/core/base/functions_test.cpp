/*
 * Checks the program's general helpers: joining names, turning codes into texts through the
 * settings and the translation store, questions and inputs answered through a handler, card type,
 * the seeded random source and the shuffle built on it, splitting delimited text, control code
 * validity, colour, padding and money formatting, running an outside program, and the Windows
 * version code table. Tests that set shared state, program settings through SetProgramSettings or
 * the store through MainTranslationStore, put it back to nullptr before they end. Where they can,
 * they first read the results into locals, so the next test starts without that state.
 */
#include "core/base/Functions.h"
#include "core/base/Globals.h"
#include "core/base/Translations.h"
#include "core/evaluation/SICardData.h"
#include "support/QuestionAnswerer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>
#include <numeric>
#include <set>
#include <vector>

TEST(Names, JoinWithOneBlankOnlyBetweenTwoParts)
{
    EXPECT_EQ(BuildFullName(Variant::Null(), "Novak"), "Novak");
    EXPECT_EQ(BuildFullName("Ana", ""), "Ana");
    EXPECT_EQ(BuildFullName("Ana", Variant::Null()), "Ana");
    // The full name is last name, blank, first name; a null or empty part is dropped with its
    // blank, so two missing parts give empty text.
    EXPECT_EQ(BuildFullName("Ana", "Novak"), "Novak Ana");
    EXPECT_EQ(BuildFullName(Variant::Null(), Variant::Null()), "");
    // The two formatting functions take first name then last name as arguments and differ only in
    // the order they print them, dropping a missing part the same way.
    EXPECT_EQ(FormatFirstNameLastName("Ana", "Novak"), "Ana Novak");
    EXPECT_EQ(FormatFirstNameLastName("", "Novak"), "Novak");
    EXPECT_EQ(FormatFirstNameLastName("Ana", Variant::Null()), "Ana");
    EXPECT_EQ(FormatLastNameFirstName("Ana", "Novak"), "Novak Ana");
    EXPECT_EQ(FormatLastNameFirstName(Variant::Null(), "Novak"), "Novak");
    EXPECT_EQ(FormatLastNameFirstName("Ana", ""), "Ana");
}

TEST(CodeTexts, FinishTypesComeFromTheSettings)
{
    // Codes 1 to 5 have texts; 0 and 6, outside that range, give empty text.
    EXPECT_EQ(GetFinishTypeText(0), "");
    EXPECT_EQ(GetFinishTypeText(1), "Normal");
    EXPECT_EQ(GetFinishTypeText(2), "disq");
    EXPECT_EQ(GetFinishTypeText(3), "dnf");
    EXPECT_EQ(GetFinishTypeText(4), "dns");
    EXPECT_EQ(GetFinishTypeText(5), "mp");
    EXPECT_EQ(GetFinishTypeText(6), "");
    TSettings settings;
    // FinishTypeWRC in the program settings replaces the default text of code 5.
    settings.FinishTypeWRC = QStringLiteral("MP");
    SetProgramSettings(std::make_shared<const TSettings>(settings));
    const QString text = GetFinishTypeText(5);
    SetProgramSettings(nullptr);
    EXPECT_EQ(text, "MP");
}

TEST(CodeTexts, StartTimeTypesAndServiceErrorsAreTranslated)
{
    EXPECT_EQ(GetStartTimeTypeText(1), "Normal/Blocks");
    EXPECT_EQ(GetStartTimeTypeText(2), "Early");
    EXPECT_EQ(GetStartTimeTypeText(3), "Late");
    EXPECT_EQ(GetStartTimeTypeText(4), "Fixed time");
    EXPECT_EQ(GetStartTimeTypeText(0), "");
    EXPECT_EQ(GetStartTimeTypeText(5), "");
    // Unknown codes, 0 and 42 alike, share one text pointing to the log.
    EXPECT_EQ(GetApiErrorText(1), "Wrong username/password combination.");
    EXPECT_EQ(GetApiErrorText(2), "Competition with this ID does not exist.");
    EXPECT_EQ(GetApiErrorText(3), "Access denied.");
    EXPECT_EQ(GetApiErrorText(0), "Unknown error code, please check log file.");
    EXPECT_EQ(GetApiErrorText(42), "Unknown error code, please check log file.");

    TTranslationStore store;
    // The store holds only the early text for language 7, so early is translated and late keeps
    // its English default.
    store.SetText(7, QString(), "STR_START_TIME_TYPE_EARLY", "Tidig");
    store.SetActiveLanguage(7);
    MainTranslationStore = &store;
    const QString early = GetStartTimeTypeText(2);
    const QString late = GetStartTimeTypeText(3);
    MainTranslationStore = nullptr;
    EXPECT_EQ(early, "Tidig");
    EXPECT_EQ(late, "Late"); // not translated: the English default
}

TEST(Translations, ScopedTextsFallBackToTheMainScopeAndTheDefault)
{
    TTranslationStore store;
    store.SetText(2, QString(), "STR_OK", "V redu");
    store.SetText(2, "TClubsForm", "STR_NAME", "Ime kluba");
    store.SetText(2, QString(), "STR_NAME", "Ime");
    // Texts exist for language 2, but until it is made active the store answers with the defaults.
    EXPECT_EQ(store.Text("TClubsForm", "STR_NAME", "Name"), "Name"); // English is active
    store.SetActiveLanguage(2);
    // A look-up tries the form's own scope first, then the main scope: TCountriesForm has no text
    // of its own and gets the main Ime, STR_OK is found only in the main scope, and a key found
    // nowhere gives the default.
    EXPECT_EQ(store.Text("TClubsForm", "STR_NAME", "Name"), "Ime kluba");
    EXPECT_EQ(store.Text("TCountriesForm", "STR_NAME", "Name"), "Ime");
    EXPECT_EQ(store.Text("TClubsForm", "STR_OK", "OK"), "V redu");
    EXPECT_EQ(store.Text(QString(), "STR_MISSING", "Missing"), "Missing");
    // Without a store every look-up is the default.
    ASSERT_EQ(MainTranslationStore, nullptr);
    // Tr looks in the main scope and TrIn in a named one, both through MainTranslationStore, so
    // with no store both give the default.
    EXPECT_EQ(Tr("STR_OK", "OK"), "OK");
    EXPECT_EQ(TrIn("TClubsForm", "STR_NAME", "Name"), "Name");
    MainTranslationStore = &store;
    EXPECT_EQ(TrIn("TClubsForm", "STR_NAME", "Name"), "Ime kluba");
    EXPECT_EQ(Tr("STR_NAME", "Name"), "Ime");
    MainTranslationStore = nullptr;
}

TEST(Translations, QuestionsWithoutAHandlerChangeNothingAndAHandlerAnswers)
{
    // With no handler each button set gives its default: OK alone gives OK, a set with Cancel
    // gives Cancel, and Yes/No gives No; InputQuery gives nullopt.
    const struct
    {
        TMsgDlgButtons Buttons;
        TModalResult Answer;
    } defaults[] = {
        { TMsgDlgButtons::mbOK, TModalResult::mrOk },
        { TMsgDlgButtons::mbOKCancel, TModalResult::mrCancel },
        { TMsgDlgButtons::mbYesNo, TModalResult::mrNo },
        { TMsgDlgButtons::mbYesNoCancel, TModalResult::mrCancel },
    };
    for (const auto& c : defaults)
        EXPECT_EQ(MessageDlg("Delete?", TMsgDlgType::mtConfirmation, c.Buttons), c.Answer);
    EXPECT_EQ(InputQuery("Caption", "Name:", "x"), std::nullopt);

    {
        TQuestionAnswerer answerer;
        // The answerer gives its answers and inputs in order and records every question and
        // prompt.
        answerer.Answers = { TModalResult::mrYes };
        answerer.Inputs = { QStringLiteral("Alpha") };
        EXPECT_EQ(MessageDlg("Delete club?", TMsgDlgType::mtConfirmation, TMsgDlgButtons::mbYesNo),
            TModalResult::mrYes);
        // The one answer is used up, so the second question gets No, the Yes/No default.
        EXPECT_EQ(
            MessageDlg("Again?", TMsgDlgType::mtConfirmation, TMsgDlgButtons::mbYesNo), TModalResult::mrNo);
        EXPECT_EQ(InputQuery("Caption", "Name:", "x"), QStringLiteral("Alpha"));
        EXPECT_EQ(answerer.Questions, QStringList({ "Delete club?", "Again?" }));
        EXPECT_EQ(answerer.Prompts, QStringList({ "Name:" }));
    }
    // The handler is gone with the answerer.
    EXPECT_EQ(
        MessageDlg("Delete?", TMsgDlgType::mtConfirmation, TMsgDlgButtons::mbYesNo), TModalResult::mrNo);
}

TEST(CardType, OneForSICard5TwoForOthers)
{
    // GetCardType gives 1 for type-1 data and 2 for any other, a TSICard6Data made directly
    // included.
    EXPECT_EQ(GetCardType(*CreateCardData(1)), 1);
    EXPECT_EQ(GetCardType(*CreateCardData(2)), 2);
    EXPECT_EQ(GetCardType(TSICard6Data()), 2);
}

TEST(ShuffleList, KeepsTheItemsAndReachesEveryOrder)
{
    TRandomSource random(17);
    std::vector<int> empty;
    // Empty and one-item lists must come back unchanged and raise nothing.
    ShuffleList(empty, random);
    EXPECT_TRUE(empty.empty());
    QList<int> one { 7 };
    ShuffleList(one, random);
    EXPECT_EQ(one, QList<int>({ 7 }));

    std::set<QList<int>> seen;
    // 200 shuffles of two items must give both orders.
    for (int i = 0; i < 200; ++i) {
        QList<int> pair { 1, 2 };
        ShuffleList(pair, random);
        seen.insert(pair);
    }
    EXPECT_EQ(seen.size(), 2u);

    QList<int> many;
    for (int i = 0; i < 100; ++i)
        many.append(i);
    QList<int> shuffled = many;
    ShuffleList(shuffled, random);
    // A 100-item list must come out in a new order, and sorting it back shows no item was lost or
    // doubled.
    EXPECT_NE(shuffled, many);
    std::sort(shuffled.begin(), shuffled.end());
    EXPECT_EQ(shuffled, many);
}

// The shuffle that made 2n - 2 random exchanges left about 2.8 of 100 items in place; a fair one
// leaves 1 on average, and gives each order of three items a sixth of the time.
TEST(ShuffleList, IsFair)
{
    TRandomSource random(2024);
    std::vector<int> identity(100);
    std::iota(identity.begin(), identity.end(), 0);
    int inPlace = 0;
    const int runs = 2000;
    // 2000 runs of 100 items; the mean count of items left in place must lie within 0.15 of 1.
    for (int run = 0; run < runs; ++run) {
        std::vector<int> list = identity;
        ShuffleList(list, random);
        for (int i = 0; i < 100; ++i)
            inPlace += list[std::size_t(i)] == i ? 1 : 0;
    }
    EXPECT_NEAR(double(inPlace) / runs, 1.0, 0.15);

    std::map<std::vector<int>, int> orders;
    // 6000 runs of three items over the six orders expect about 1000 each, within 150.
    for (int run = 0; run < 6000; ++run) {
        std::vector<int> list { 1, 2, 3 };
        ShuffleList(list, random);
        ++orders[list];
    }
    ASSERT_EQ(orders.size(), 6u);
    for (const auto& [order, count] : orders)
        EXPECT_NEAR(count, 1000, 150);
}

TEST(ShuffleList, OneSeedGivesOneOrder)
{
    std::vector<int> first(50);
    std::iota(first.begin(), first.end(), 0);
    std::vector<int> second = first;
    TRandomSource a(99);
    TRandomSource b(99);
    ShuffleList(first, a);
    ShuffleList(second, b);
    // Two sources with seed 99 must give the same order and seed 100 a different one, so the order
    // comes from the seed alone.
    EXPECT_EQ(first, second);
    TRandomSource c(100);
    std::vector<int> third(50);
    std::iota(third.begin(), third.end(), 0);
    ShuffleList(third, c);
    EXPECT_NE(first, third);
}

TEST(RandomSource, BoundedNumbersStayInRangeAndRepeatFromASeed)
{
    TRandomSource random(5);
    std::set<std::int64_t> seen;
    for (int i = 0; i < 1000; ++i) {
        // Between includes both ends: over 1000 draws every value from -2 to 2 turns up and none
        // outside.
        const std::int64_t value = random.Between(-2, 2);
        ASSERT_GE(value, -2);
        ASSERT_LE(value, 2);
        seen.insert(value);
        ASSERT_LT(random.Below(7), 7u);
    }
    EXPECT_EQ(seen.size(), 5u);
    // Below(n) gives 0 to n - 1, so Below(1) can give only 0 and Between(4, 4) only 4; an empty
    // range, Below(0) or a low end above the high, throws invalid_argument.
    EXPECT_EQ(random.Below(1), 0u);
    EXPECT_EQ(random.Between(4, 4), 4);
    EXPECT_THROW(random.Below(0), std::invalid_argument);
    EXPECT_THROW(random.Between(3, 2), std::invalid_argument);

    // The raw output is the standard 64-bit Mersenne twister's: its 10000th number from the default
    // seed is fixed by the C++ standard, so a seed gives the same draw with every library.
    TRandomSource standard(5489);
    for (int i = 1; i < 10000; ++i)
        standard.Next();
    EXPECT_EQ(standard.Next(), 9981545732273789042ull);
}

TEST(SplitDelimitedText, TableOfCases)
{
    const struct
    {
        char Delimiter;
        const char* Text;
        QStringList Parts;
    } cases[] = {
        { ',', "31, 32 33", { "31", "32", "33" } },
        { ';', "a;;b", { "a", "", "b" } },
        { ';', "a;", { "a", "" } },
        { ';', "a; ", { "a" } },
        { ';', "", {} },
        { ';', "   ", {} },
        { ';', "  a  ;  b  ", { "a", "b" } },
        { ';', ";a", { "", "a" } },
        { ',', "\"a b\",c", { "a b", "c" } },
        { ',', "\"say \"\"hi\"\"\",x", { "say \"hi\"", "x" } },
        { ',', "\"unclosed, part", { "unclosed, part" } },
        { ',', "\"ab\"cd,e", { "ab", "cd", "e" } },
        { ',', "\"\",x", { "", "x" } },
        { ';', "a\tb", { "a", "b" } },
        { ';', "31;32,33", { "31", "32,33" } },
        { ',', "Kočevje,Žiri", { "Kočevje", "Žiri" } },
    };
    // From the table: blanks around a part are trimmed, and blanks and tabs also split; a final
    // part that is only blanks is dropped, but an empty one after the delimiter is kept; quotes
    // keep delimiters and blanks inside, a doubled quote gives one, an unclosed quote runs to the
    // end, and text after a closing quote starts a new part.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        // The list starts with a left-over entry, so each case also checks that the split replaces
        // what the list held.
        QStringList parts { "left over" };
        SplitDelimitedText(QLatin1Char(c.Delimiter), QString::fromUtf8(c.Text), parts);
        EXPECT_EQ(parts, c.Parts);
    }
}

TEST(IsValidControlCode, TableOfCases)
{
    // Codes from 30 up are valid, large ones included; below 30 none are.
    for (int code : { 30, 31, 65, 67, 70, 100, 165, 200, 255, 1000, 99999 })
        EXPECT_TRUE(IsValidControlCode(code)) << code;
    // Above 30, 66, 68, 69, 86, 89, 96, 98, 99 and the same numbers plus 100 are refused, while
    // neighbours such as 65, 67, 70 and 165 pass.
    for (int code : { -1, 0, 1, 29, 66, 68, 69, 86, 89, 96, 98, 99, 166, 168, 169, 186, 189, 196, 198, 199 })
        EXPECT_FALSE(IsValidControlCode(code)) << code;
}

TEST(ColorToHtmlHex, RedIsTheLowestByte)
{
    // The integer form keeps red in its lowest byte, so 0x00123456 prints its bytes reversed as
    // 563412; a QColor prints red, green and blue in order.
    EXPECT_EQ(ColorToHtmlHex(std::uint32_t(255)), "FF0000");
    EXPECT_EQ(ColorToHtmlHex(std::uint32_t(0x00FF00)), "00FF00");
    EXPECT_EQ(ColorToHtmlHex(std::uint32_t(0xFF0000)), "0000FF");
    EXPECT_EQ(ColorToHtmlHex(std::uint32_t(0x00123456)), "563412");
    EXPECT_EQ(ColorToHtmlHex(std::uint32_t(0)), "000000");
    EXPECT_EQ(ColorToHtmlHex(QColor(0x12, 0xAB, 0x0F)), "12AB0F");
}

TEST(PadTextLeft, FillsUpToTheLength)
{
    // Padding goes on the left up to the length only; a longer text is kept whole, not cut.
    EXPECT_EQ(PadTextLeft("7", QLatin1Char('0'), 3), "007");
    EXPECT_EQ(PadTextLeft("1234", QLatin1Char('0'), 3), "1234");
    EXPECT_EQ(PadTextLeft("123", QLatin1Char('0'), 3), "123");
    EXPECT_EQ(PadTextLeft("", QLatin1Char(' '), 2), "  ");
    EXPECT_EQ(PadTextLeft("x", QLatin1Char('-'), 0), "x");
}

TEST(Currency, TheSettingsCurrencyElseTheSystems)
{
    // The C locale fixes the group separator and decimal point the expected texts use.
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(
        GetCurrencyDisplayFormat(), ",0.00 " + SystemCurrencyString() + ";-,0.00 " + SystemCurrencyString());
    TSettings settings;
    settings.Currency = QStringLiteral("€");
    SetProgramSettings(std::make_shared<const TSettings>(settings));
    const QString format = GetCurrencyDisplayFormat();
    const QString amounts
        = FormatMoney(1234.5) + "|" + FormatMoney(-12) + "|" + FormatMoney(0) + "|" + FormatMoney(-0.001);
    SetProgramSettings(nullptr);
    // The system locale is restored before asserting, so a failure cannot leave the C locale set
    // for later tests.
    QLocale::setDefault(QLocale::system());
    EXPECT_EQ(format, ",0.00 €;-,0.00 €");
    EXPECT_EQ(amounts, "1,234.50 €|-12.00 €|0.00 €|0.00 €");
}

TEST(ShellExecuteAndWait, RunsAProgramWithAnArgumentListAndGivesItsExitCode)
{
    QTemporaryDir folder;
    // The program's own exit code is returned, here 7.
    EXPECT_EQ(ShellExecuteAndWait("open", "/bin/sh", { "-c", "exit 7" }, true, 1, QString()), 7);
    // Arguments reach the program as they are: nothing in them runs.
    const QString marker = folder.filePath("marker");
    // Shell text in the arguments is printed by echo, not run, so the marker file is never made.
    EXPECT_EQ(ShellExecuteAndWait("open", "/bin/echo", { "x; touch " + marker, "$(touch " + marker + ")" },
                  true, 1, QString()),
        0);
    EXPECT_FALSE(QFile::exists(marker));
    // The working folder and the environment are the given ones.
    QFile(folder.filePath("here")).open(QIODevice::WriteOnly);
    // The test passes only if the child runs in the given folder, where the file here was made.
    EXPECT_EQ(ShellExecuteAndWait("open", "/bin/sh", { "-c", "test -f here" }, true, 1, folder.path()), 0);
    QProcessEnvironment environment;
    environment.insert("QUORVA_SECRET", "pw");
    EXPECT_EQ(ShellExecuteAndWait("open", "/bin/sh", { "-c", "test \"$QUORVA_SECRET\" = pw" }, true, 1,
                  QString(), environment),
        0);
    // A program that cannot start, and one that crashes.
    EXPECT_EQ(ShellExecuteAndWait("open", folder.filePath("no-such-program"), {}, true, 1, QString()), -1);
    // A program that cannot start and one killed by a signal both give -1.
    EXPECT_EQ(ShellExecuteAndWait("open", "/bin/sh", { "-c", "kill -SEGV $$" }, true, 1, QString()), -1);
    // Without waiting: 0 at once.
    EXPECT_EQ(ShellExecuteAndWait("open", "/bin/true", {}, false, 1, QString()), 0);
}

TEST(WindowsVersion, CodeTable)
{
    // The code comes from a flag, major and minor version and a text: a blank-padded A turns 2
    // into 3, true with 5.2 gives 0, and 6.2 and 10.0 share code 10.
    EXPECT_EQ(WindowsVersionCode(false, 4, 0, ""), 1);
    EXPECT_EQ(WindowsVersionCode(false, 4, 10, ""), 2);
    EXPECT_EQ(WindowsVersionCode(false, 4, 10, " A "), 3);
    EXPECT_EQ(WindowsVersionCode(false, 4, 90, ""), 5);
    EXPECT_EQ(WindowsVersionCode(true, 4, 0, ""), 4);
    EXPECT_EQ(WindowsVersionCode(true, 5, 0, ""), 6);
    EXPECT_EQ(WindowsVersionCode(true, 5, 1, ""), 7);
    EXPECT_EQ(WindowsVersionCode(true, 5, 2, ""), 0);
    EXPECT_EQ(WindowsVersionCode(true, 6, 0, ""), 8);
    EXPECT_EQ(WindowsVersionCode(true, 6, 1, ""), 9);
    EXPECT_EQ(WindowsVersionCode(true, 6, 2, ""), 10);
    EXPECT_EQ(WindowsVersionCode(true, 10, 0, ""), 10);
    EXPECT_GE(GetWindowsVersion(), 8); // callers test for a current system
}
