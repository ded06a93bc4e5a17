// Reading course files as the course-setting programs write them.
#include "core/base/TextDecoding.h"
#include "entries/CourseFileReader.h"
#include "support/ScopedCharacterLocale.h"
#include "support/TestPrinters.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Writes each byte array to its own new file in a temporary directory and reads it back with
// ReadCourseFile. This way every test goes through the real file path, encoding detection
// included. The directory and its files go away with the fixture.
class CourseFiles : public ::testing::Test
{
protected:
    // The code page is what the reader falls back to when a file declares no encoding and is not
    // UTF-8. It defaults to Windows-1252.
    TCourseReadResult Read(const QByteArray& aBytes, TCourseFileFormat aFormat,
        TWindowsCodePage aCodePage = TWindowsCodePage::Windows1252)
    {
        // The counter is incremented before use, so the first file is "courses1", the second
        // "courses2", and no two reads in one test share a file.
        const QString name = fDir.filePath(QStringLiteral("courses%1").arg(++fFiles));
        QFile file(name);
        // EXPECT rather than ASSERT, because this helper returns a value. If the open fails, the
        // read still runs and reports its own error.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(aBytes);
        file.close();
        return ReadCourseFile(name, aFormat, aCodePage);
    }
    // The default code page applies here, so undeclared XML that is not UTF-8 is read as
    // Windows-1252.
    TCourseReadResult ReadXml(const QByteArray& aBytes) { return Read(aBytes, TCourseFileFormat::IofXml); }

    // Each test gets its own temporary directory, and fFiles numbers the files written into it.
    QTemporaryDir fDir;
    int fFiles = 0;
};

// Builds one CourseControl element with a fixed LegLength of 210. For example, Control(2, " 45 ")
// gives Sequence 2 with the code " 45 " exactly as passed, spaces included.
QByteArray Control(int aSequence, const char* aCode)
{
    return "<CourseControl><Sequence>" + QByteArray::number(aSequence) + "</Sequence><ControlCode>" + aCode
        + "</ControlCode><LegLength>210</LegLength></CourseControl>\n";
}

// An IOF XML 2.0.3 file as course-setting programs export it.
const QByteArray IofXml = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE CourseData SYSTEM "IOFdata.dtd">
<CourseData>
  <IOFVersion version="2.0.3"/>
  <Control><ControlCode>31</ControlCode></Control>
  <Course>
    <CourseId>1</CourseId>
    <ClassShortName>W10</ClassShortName>
    <CourseVariation>
      <CourseVariationId>0</CourseVariationId>
      <CourseLength>2.5</CourseLength>
      <StartPointCode>S1</StartPointCode>
)" + Control(1, "31")
    + R"(      <FinishPointCode>F1</FinishPointCode>
    </CourseVariation>
  </Course>
  <Course>
    <CourseName>Long</CourseName>
    <ClassShortName>M21</ClassShortName>
    <ClassShortName>W35</ClassShortName>
    <CourseVariation>
      <CourseLength>7350</CourseLength>
      <CourseClimb>210</CourseClimb>
)" + Control(3, "100")
    + Control(1, "031") + Control(4, "X1") + "<CourseControl><Sequence>5</Sequence></CourseControl>\n"
    + Control(2, " 45 ") + R"(    </CourseVariation>
  </Course>
  <Course><CourseVariation>)"
    + Control(1, "50") + R"(</CourseVariation></Course>
  <Course>
    <CourseName>Relay</CourseName>
    <ClassShortName>H21</ClassShortName>
    <CourseBranch><CourseBranchId>A</CourseBranchId><CourseLength>5000</CourseLength>)"
    + Control(1, "31") + Control(2, "32") + R"(</CourseBranch>
    <CourseBranch>)"
    + Control(1, "33") + R"(</CourseBranch>
  </Course>
  <Course><CourseName>Empty</CourseName></Course>
</CourseData>
)";

} // namespace

// Reads the five-course sample and checks names, classes, variations, branches and control order.
TEST_F(CourseFiles, IofXmlCoursesVariationsAndControls)
{
    const TCourseReadResult result = ReadXml(IofXml);
    ASSERT_TRUE(result.Ok()) << result.Error.toStdString();
    const auto& courses = result.Data.Courses;
    // The result has all five Course elements: the nameless ones, the relay and the one with no
    // variation at all.
    ASSERT_EQ(courses.size(), 5u);

    // Nameless courses are named by their position among the courses.
    EXPECT_EQ(courses[0].CourseName, "Course 0");
    // The third course also has no name and is called "Course 2". The numbering is the zero-based
    // position, and the first course's CourseId of 1 is ignored.
    EXPECT_EQ(courses[2].CourseName, "Course 2");
    // Each ClassShortName of a course becomes one entry of ListOfCategories.
    EXPECT_EQ(courses[0].ListOfCategories, QStringList({ "W10" }));
    ASSERT_EQ(courses[0].ListOfVariations.size(), 1u);
    // The sample gives 2.5 as CourseLength, which is not a whole number, so no length is taken. It
    // also has no CourseClimb element.
    EXPECT_EQ(courses[0].ListOfVariations[0].Length, std::nullopt); // not a whole number
    EXPECT_EQ(courses[0].ListOfVariations[0].Climb, std::nullopt);

    // Running order by Sequence, leading zeros gone, a control without a numeric code skipped.
    const TImportCourse& longCourse = courses[1];
    EXPECT_EQ(longCourse.CourseName, "Long");
    EXPECT_EQ(longCourse.ListOfCategories, QStringList({ "M21", "W35" }));
    ASSERT_EQ(longCourse.ListOfVariations.size(), 1u);
    const TImportVariation& variation = longCourse.ListOfVariations[0];
    // A CourseVariation without a CourseVariationId has an empty name.
    EXPECT_EQ(variation.VariationName, "");
    EXPECT_EQ(variation.Controls, QStringList({ "31", "45", "100" }));
    // Here CourseLength 7350 is a whole number and is taken as it stands, with CourseClimb 210.
    EXPECT_EQ(variation.Length, 7350);
    EXPECT_EQ(variation.Climb, 210);

    // Branches are the variations, named by their id.
    const TImportCourse& relay = courses[3];
    // The relay has two CourseBranch elements and no CourseVariation, so each branch becomes one
    // variation.
    ASSERT_EQ(relay.ListOfVariations.size(), 2u);
    // The first branch's CourseBranchId "A" becomes its variation name, and its own CourseLength
    // of 5000 is read.
    EXPECT_EQ(relay.ListOfVariations[0].VariationName, "A");
    EXPECT_EQ(relay.ListOfVariations[0].Controls, QStringList({ "31", "32" }));
    EXPECT_EQ(relay.ListOfVariations[0].Length, 5000);
    // A branch without an id gets an empty name, just as a variation without an id does.
    EXPECT_EQ(relay.ListOfVariations[1].VariationName, "");
    EXPECT_EQ(relay.ListOfVariations[1].Controls, QStringList({ "33" }));

    // A course with neither variation nor branch is still returned, with no variations.
    EXPECT_TRUE(courses[4].ListOfVariations.empty());
}

TEST_F(CourseFiles, UnreadableXmlFilesReadNothing)
{
    // Builds 71 controls, one more than the 70 the error message below names as the most a course
    // can hold.
    const QByteArray seventyOne = [] {
        QByteArray controls;
        for (int i = 1; i <= 71; ++i)
            controls += Control(i, "31");
        return controls;
    }();
    struct TCase
    {
        const char* Name;
        QByteArray Bytes;
        const char* Message;
    };
    // Each file must give exactly its message, no courses at all and FileMissing false. A control
    // without a Sequence fails the whole file, whereas a control without a numeric code is only
    // skipped. A byte the declared or fallback encoding cannot take is refused rather than
    // replaced. IOF XML 3.0 is recognised by its namespace, even with a prefix, and refused by
    // name.
    const TCase cases[] = {
        { "missing Sequence",
            "<CourseData><Course><CourseName>Short</CourseName><CourseVariation>" + Control(1, "31")
                + "<CourseControl><ControlCode>32</ControlCode></CourseControl></CourseVariation></Course>"
                  "</CourseData>",
            "A control of the course \"Short\" has no valid Sequence. Nothing was read." },
        { "Sequence not a number",
            "<CourseData><Course><CourseName>Mid</CourseName><CourseVariation>"
            "<CourseControl><Sequence>two</Sequence><ControlCode>32</ControlCode></CourseControl>"
            "</CourseVariation></Course></CourseData>",
            "A control of the course \"Mid\" has no valid Sequence. Nothing was read." },
        { "malformed", "<?xml version=\"1.0\"?>\n<CourseData>\n<Course></Cours>\n</CourseData>",
            "Invalid format of XML file.\nLine 3: Start-end tags mismatch" },
        { "not XML", "H21;A;0;4.2;120", "Invalid format of XML file.\nLine 1: No document element found" },
        // Latin-1 bytes in a file that says it is UTF-8: refused, not read as replacement characters.
        { "declared UTF-8, Latin-1 bytes",
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<CourseData>\n<Course><CourseName>L\xe5ng "
            "bana</CourseName><CourseVariation>"
                + Control(1, "31") + "</CourseVariation></Course>\n</CourseData>",
            "Invalid format of XML file.\nLine 3: Text that is not UTF-8, as the file says" },
        { "UTF-8 mark, Latin-1 bytes",
            "\xEF\xBB\xBF<CourseData><Course><CourseName>J\xf6rg</CourseName><CourseVariation>"
                + Control(1, "31") + "</CourseVariation></Course></CourseData>",
            "Invalid format of XML file.\nLine 1: Text that is not UTF-8, as the file says" },
        // Read in a Windows code page, undeclared (the system's page) or declared: a byte the page
        // leaves undefined is refused, not read as a control character.
        { "undeclared, a byte Windows-1252 leaves undefined",
            "<CourseData>\n<Course><CourseName>M\x81ller</CourseName><CourseVariation>" + Control(1, "31")
                + "</CourseVariation></Course>\n</CourseData>",
            "Line 2 of the file is neither UTF-8 nor Windows-1252 text. Nothing was read." },
        { "declared windows-1250, a byte it leaves undefined",
            "<?xml version=\"1.0\" encoding=\"windows-1250\"?>\n<CourseData>\n<Course><CourseName>\x8A\x98"
            "</CourseName><CourseVariation>"
                + Control(1, "31") + "</CourseVariation></Course>\n</CourseData>",
            "Line 3 of the file is neither UTF-8 nor Windows-1250 text. Nothing was read." },
        { "more than 70 controls",
            "<CourseData><Course><CourseName>Marathon</CourseName><CourseVariation>" + seventyOne
                + "</CourseVariation></Course></CourseData>",
            "The course \"Marathon\" has more than 70 controls, more than a course can hold. Nothing was "
            "read." },
        { "IOF XML 3.0",
            R"(<?xml version="1.0" encoding="UTF-8"?>
<CourseData xmlns="http://www.orienteering.org/datastandard/3.0" iofVersion="3.0">
  <Event><Name>Spring</Name></Event>
  <RaceCourseData>
    <Course><Name>A</Name><Length>4200</Length>
      <CourseControl type="Control"><Control>31</Control></CourseControl>
    </Course>
  </RaceCourseData>
</CourseData>)",
            "The file is an IOF XML 3.0 course file. The course import reads IOF XML 2.0.3 course files, so "
            "nothing can be imported." },
        // The version said only by the namespace, the element prefixed.
        { "IOF XML 3.0 namespace",
            R"(<iof:CourseData xmlns:iof="http://www.orienteering.org/datastandard/3.0">
  <iof:RaceCourseData><iof:Course><iof:Name>A</iof:Name></iof:Course></iof:RaceCourseData>
</iof:CourseData>)",
            "The file is an IOF XML 3.0 course file. The course import reads IOF XML 2.0.3 course files, so "
            "nothing can be imported." },
        { "no Course element", "<CourseData><IOFVersion version=\"2.0.3\"/></CourseData>",
            "No course with controls was found in the file, so nothing can be imported." },
    };
    // Every case runs through its own file, so no case can affect another.
    for (const TCase& test : cases) {
        const TCourseReadResult result = ReadXml(test.Bytes);
        EXPECT_EQ(result.Error, QString::fromUtf8(test.Message)) << test.Name;
        EXPECT_TRUE(result.Data.Courses.empty()) << test.Name;
        // FileMissing stays false for a file that exists but cannot be read, which tells such a
        // file apart from a missing one.
        EXPECT_FALSE(result.FileMissing) << test.Name;
    }

    // Nothing was ever written under this name, so the reader sees no file.
    const TCourseReadResult missing = ReadCourseFile(fDir.filePath(QStringLiteral("nothing.xml")),
        TCourseFileFormat::IofXml, TWindowsCodePage::Windows1252);
    EXPECT_EQ(missing.Error, "File does not exist.");
    // Only a missing file sets FileMissing, along with its own message.
    EXPECT_TRUE(missing.FileMissing);
}

// Each case is one course file whose name comes back as the expected Unicode text, whichever
// encoding the bytes are in.
TEST_F(CourseFiles, XmlEncodingsAsTheFileDeclaresThem)
{
    // The name mixes two non-ASCII letters and is encoded into each Windows code page used below.
    const QString name = QString::fromUtf8("Jörg Šola");
    // Builds a one-course document: the given declaration, then the name inserted as raw bytes,
    // then one control.
    const auto file = [&](const QByteArray& aDeclaration, const QByteArray& aName) {
        return aDeclaration + "<CourseData><Course><CourseName>" + aName + "</CourseName><CourseVariation>"
            + Control(1, "31") + "</CourseVariation></Course></CourseData>";
    };
    struct TCase
    {
        const char* Name;
        QByteArray Bytes;
        QString Expected;
    };
    // The ISO-8859-1 case uses only "Jörg", since that code page has no Š. The undeclared case
    // depends on the fixture's Windows-1252 fallback, because its bytes are not valid UTF-8. A
    // declaration in single quotes with a mixed-case encoding name is accepted too.
    const TCase cases[] = {
        { "ISO-8859-1", file("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n", "J\xf6rg"), "Jörg" },
        { "windows-1252",
            file("<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n",
                EncodeWindowsCodePage(name, TWindowsCodePage::Windows1252)),
            name },
        { "windows-1250",
            file("<?xml version='1.0' encoding='Windows-1250'?>\n",
                EncodeWindowsCodePage(name, TWindowsCodePage::Windows1250)),
            name },
        { "UTF-8 with BOM",
            "\xEF\xBB\xBF" + file("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n", name.toUtf8()), name },
        { "undeclared, not UTF-8", file("", EncodeWindowsCodePage(name, TWindowsCodePage::Windows1252)),
            name },
        { "windows-1251", file("<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n", "\xC6\x31\x32"),
            QString::fromUtf8("Ж12") },
        { "UTF-16 with BOM",
            [&] {
                // The document, which declares UTF-16, is turned into a QString. Its UTF-16 code
                // units are then written as raw bytes after an FF FE byte-order mark.
                const QString text
                    = QString::fromUtf8(file("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n", name.toUtf8()));
                // size() counts UTF-16 code units, and each unit is two bytes, so size() * 2 is
                // the length in bytes.
                return "\xFF\xFE" + QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
            }(),
            name },
    };
    // ASSERT inside the loop stops the test at the first case that fails to read.
    for (const TCase& test : cases) {
        const TCourseReadResult result = ReadXml(test.Bytes);
        ASSERT_TRUE(result.Ok()) << test.Name << ": " << result.Error.toStdString();
        ASSERT_EQ(result.Data.Courses.size(), 1u) << test.Name;
        EXPECT_EQ(result.Data.Courses[0].CourseName, test.Expected) << test.Name;
    }
}

// One line per class, separated by semicolons: class, course, a field the test leaves as 0, length
// in km, climb, start code, then leg lengths and control codes alternating, and the finish code
// last.
TEST_F(CourseFiles, OcadLinesBecomeCoursesAndVariations)
{
    const QByteArray text = "H21;A;0;4.250;120;S1;0.2;31;0.3;032;0.4;33;0.5;F1\r\n"
                            "D21;A;0;4,250;125;S1;0.2;31;0.3;32;0.4;33;0.5;F1\r\n"
                            "h21;A;0;4.250;120;S1;0.2;31;0.3;32;0.4;33;0.5;F1\r\n"
                            "H35;X;0;3.100;80;S1;0.2;41;0.3;42;0.1;F1\r\n"
                            "H40;X;0;3.200;;S1;0.2;41;0.3;43;0.1;F1\r\n"
                            "Title;only;five;fields;here\r\n"
                            "\r\n"
                            "H50;B;0;2.000;50;S1;0.2;31;0.3;3a;0.1;F1\r\n"
                            "\"W;10\";\"C\";0;1.5;x;S1;0.2;60;0.3;F1\r\n";
    const TCourseReadResult result = Read(text, TCourseFileFormat::Ocad8);
    ASSERT_TRUE(result.Ok()) << result.Error.toStdString();
    const auto& courses = result.Data.Courses;
    // Three courses remain: A, X and C. B's only line is an error line and gives no course.
    ASSERT_EQ(courses.size(), 3u);

    // Equal codes: one variation, the classes merged (case ignored), the first line's length kept.
    EXPECT_EQ(courses[0].CourseName, "A");
    // The control codes of H21, D21 and h21 are equal once 032 becomes 32, so they give one
    // variation. h21 merges into H21 because case is ignored. D21's "4,250" reads the same as
    // "4.250".
    EXPECT_EQ(courses[0].ListOfCategories, QStringList({ "H21", "D21" }));
    ASSERT_EQ(courses[0].ListOfVariations.size(), 1u);
    // Even a course with only one variation numbers it "1".
    EXPECT_EQ(courses[0].ListOfVariations[0].VariationName, "1");
    EXPECT_EQ(courses[0].ListOfVariations[0].Controls, QStringList({ "31", "32", "33" }));
    // The length comes from the first line: 4.250 km becomes 4250.
    EXPECT_EQ(courses[0].ListOfVariations[0].Length, 4250);
    EXPECT_EQ(courses[0].ListOfVariations[0].Climb, 120);

    // Different codes: variations "1" and "2" of one course.
    EXPECT_EQ(courses[1].CourseName, "X");
    // H35 and H40 share course X but differ in their second control (42 and 43), so each becomes
    // its own variation.
    EXPECT_EQ(courses[1].ListOfCategories, QStringList({ "H35", "H40" }));
    ASSERT_EQ(courses[1].ListOfVariations.size(), 2u);
    EXPECT_EQ(courses[1].ListOfVariations[1].VariationName, "2");
    EXPECT_EQ(courses[1].ListOfVariations[1].Controls, QStringList({ "41", "43" }));
    EXPECT_EQ(courses[1].ListOfVariations[1].Length, 3200);
    // H40's empty climb field gives no climb, and its 3.200 km becomes 3200.
    EXPECT_EQ(courses[1].ListOfVariations[1].Climb, std::nullopt);

    // Quoted fields keep their ";".
    EXPECT_EQ(courses[2].CourseName, "C");
    // The quotes are removed from the field, and the ";" inside them stays part of the class name.
    EXPECT_EQ(courses[2].ListOfCategories, QStringList({ "W;10" }));
    // The climb "x" is not a number, so it is left empty. Unlike a bad control code, this does not
    // make the line an error line.
    EXPECT_EQ(courses[2].ListOfVariations[0].Climb, std::nullopt);

    // Only the H50 line is an error line. The title line and the empty line are not.
    ASSERT_EQ(result.Data.ErrorLines.size(), 1u);
    EXPECT_EQ(result.Data.ErrorLines[0].LineNumber, 8);
    // The error line's text is stored without its "\r\n" ending.
    EXPECT_EQ(result.Data.ErrorLines[0].Text, "H50;B;0;2.000;50;S1;0.2;31;0.3;3a;0.1;F1");
}

TEST_F(CourseFiles, OcadLineOfMoreThanSeventyCodesIsAnErrorLine)
{
    // Codes 31 to 101, 71 in all, each followed by a leg length, one more than a course can hold.
    QByteArray line = "H21;Long;0;12.5;400;S1;0.1";
    for (int i = 0; i < 71; ++i)
        line += ";" + QByteArray::number(31 + i) + ";0.2";
    line += ";F1";
    const TCourseReadResult result
        = Read("D10;Short;0;2;10;S1;0.1;31;0.1;F1\n" + line + "\n", TCourseFileFormat::Ocad8);
    // One good line is enough for the read to succeed. The over-long line is reported as an error
    // line, not as a failure of the file.
    ASSERT_TRUE(result.Ok());
    ASSERT_EQ(result.Data.Courses.size(), 1u);
    ASSERT_EQ(result.Data.ErrorLines.size(), 1u);
    // The long line comes second in the file, so its error line is number 2.
    EXPECT_EQ(result.Data.ErrorLines[0].LineNumber, 2);

    // A file of error lines only has nothing to import; the message names the lines.
    const TCourseReadResult onlyErrors
        = Read(line + "\nH10;B;0;2;10;S1;0.1;3x;0.1;F1\n", TCourseFileFormat::Ocad8);
    // Both lines are error lines: the first has 71 codes and the second has the code "3x". With no
    // course left, the read fails, and the message lists each bad line as "Line N: text".
    EXPECT_FALSE(onlyErrors.Ok());
    EXPECT_TRUE(onlyErrors.Error.startsWith("No course with controls was found in the file"));
    EXPECT_TRUE(onlyErrors.Error.contains("Line 2: H10;B;0;2;10;S1;0.1;3x;0.1;F1"));
    EXPECT_TRUE(onlyErrors.Data.Courses.empty());
}

// Each case runs the same line through three encodings and checks that the names read back alike.
TEST_F(CourseFiles, OcadTextInTheCodePageOrUtf8ReadsTheSameNames)
{
    struct TCase
    {
        TWindowsCodePage CodePage;
        const char* ClassName;
        const char* CourseName;
    };
    // Every letter in a case's names exists in that case's code page, so the line can be encoded
    // there.
    const TCase cases[] = {
        { TWindowsCodePage::Windows1252, "Jörg Šéf", "Ärger" },
        { TWindowsCodePage::Windows1250, "Ćirić Žan", "Čez drn" },
    };
    for (const TCase& test : cases) {
        const QString className = QString::fromUtf8(test.ClassName);
        const QString courseName = QString::fromUtf8(test.CourseName);
        // One line in which the class and course names are the only non-ASCII fields.
        const QString text = className + ";" + courseName + ";0;1.2;10;S1;0.1;31;0.1;F1\r\n";
        // The same line in three forms: code-page bytes, plain UTF-8, and UTF-8 after a byte-order
        // mark. All three must give the same course and class names.
        for (const QByteArray& bytes :
            { EncodeWindowsCodePage(text, test.CodePage), text.toUtf8(), "\xEF\xBB\xBF" + text.toUtf8() }) {
            // The case's code page is passed as the fallback for text that is not UTF-8.
            const TCourseReadResult result = Read(bytes, TCourseFileFormat::Ocad8, test.CodePage);
            ASSERT_TRUE(result.Ok());
            ASSERT_EQ(result.Data.Courses.size(), 1u);
            EXPECT_EQ(result.Data.Courses[0].CourseName, courseName);
            EXPECT_EQ(result.Data.Courses[0].ListOfCategories, QStringList({ className }));
        }
    }
}

// A Russian event's OCAD export: in Windows-1251 read as the Russian user's system reads it, in
// UTF-8 whatever the locale. Bytes that are text in neither (also a byte a one-byte page leaves
// undefined) are not stored garbled.
TEST_F(CourseFiles, OcadTextOfTheUsersCodePageOrUtf8)
{
    // cp1251 and text hold the same two lines, the first as Windows-1251 bytes and the second as
    // Unicode text. The class field is empty, and the course name is the second field.
    const QByteArray cp1251 = ";\xC6\x31\x32;1;8.800;0;\xD1\x31;0.4;49;0.2;32;0.1;\xD4\x31\n"
                              ";\xCC\x31\x32;1;5.100;0;\xD1\x31;0.4;31;0.1;\xD4\x31\n";
    const QString text = QString::fromUtf8(";Ж12;1;8.800;0;С1;0.4;49;0.2;32;0.1;Ф1\n"
                                           ";М12;1;5.100;0;С1;0.4;31;0.1;Ф1\n");
    // Course names in the order of the file.
    const auto names = [](const TCourseReadResult& aResult) {
        QStringList names;
        for (const TImportCourse& course : aResult.Data.Courses)
            names.append(course.CourseName);
        return names;
    };
    const QStringList expected { QString::fromUtf8("Ж12"), QString::fromUtf8("М12") };
    {
        // The locale is set only within this block, so SystemAnsiCodePage() called inside it gives
        // the code page of the Russian CP1251 locale.
        const TScopedCharacterLocale russian("ru_RU.CP1251");
        const TCourseReadResult result = Read(cp1251, TCourseFileFormat::Ocad8, SystemAnsiCodePage());
        ASSERT_TRUE(result.Ok()) << result.Error.toStdString();
        EXPECT_EQ(names(result), expected);
        // Control 49 and 32 come through in file order, and 8.800 km becomes 8800.
        EXPECT_EQ(result.Data.Courses[0].ListOfVariations[0].Controls, QStringList({ "49", "32" }));
        EXPECT_EQ(result.Data.Courses[0].ListOfVariations[0].Length, 8800);
    }
    // The UTF-8 form reads the same names under a Russian, a German and the "C" locale, whatever
    // code page each gives.
    for (const char* locale : { "ru_RU.UTF-8", "de_DE.UTF-8", "C" }) {
        const TScopedCharacterLocale user(locale);
        const TCourseReadResult result = Read(text.toUtf8(), TCourseFileFormat::Ocad8, SystemAnsiCodePage());
        ASSERT_TRUE(result.Ok()) << locale;
        EXPECT_EQ(names(result), expected) << locale;
    }

    struct TCase
    {
        const char* Name;
        QByteArray Bytes;
        TWindowsCodePage CodePage;
        const char* Message;
    };
    const TCase cases[] = {
        { "UTF-8 mark, Windows-1251 bytes", "\xEF\xBB\xBF;A;1;1;0;S1;0.1;31;0.1;F1\n" + cp1251,
            TWindowsCodePage::Windows1251,
            "Line 2 of the file is not UTF-8, as the file's byte-order mark says. Nothing was read." },
        { "a lead byte without its second", ";A;1;1;0;S1;0.1;31;0.1;F1\n;B\x93;1;1;0;S1;0.1;31;0.1;F1\n",
            TWindowsCodePage::Windows932,
            "Line 2 of the file is neither UTF-8 nor Windows-932 text. Nothing was read." },
        { "a byte Windows-1252 leaves undefined",
            ";A;1;1;0;S1;0.1;31;0.1;F1\n;A;1;1;0;S1;0.1;31;0.1;F1\n;M\x81ller;1;1;0;S1;0.1;31;0.1;F1\n",
            TWindowsCodePage::Windows1252,
            "Line 3 of the file is neither UTF-8 nor Windows-1252 text. Nothing was read." },
        { "a byte Windows-1251 leaves undefined", cp1251 + ";\x98;1;1;0;S1;0.1;31;0.1;F1\n",
            TWindowsCodePage::Windows1251,
            "Line 3 of the file is neither UTF-8 nor Windows-1251 text. Nothing was read." },
    };
    // A single bad line leaves no courses at all, even when the lines before it were valid.
    for (const TCase& test : cases) {
        const TCourseReadResult result = Read(test.Bytes, TCourseFileFormat::Ocad8, test.CodePage);
        EXPECT_EQ(result.Error, QString::fromUtf8(test.Message)) << test.Name;
        EXPECT_TRUE(result.Data.Courses.empty()) << test.Name;
    }
}
