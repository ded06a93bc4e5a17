/*
 * Turns a label design into the labels to print: it loads a competition snapshot, walks its
 * competitors or clubs in order, and works out each one's sheet position and box contents. Load
 * fills fSnapshot and the object lists, and every later call reads them. Next advances through the
 * objects and sets the current one on the snapshot as well, because BoxContent and CheckCondition
 * evaluate expressions against the snapshot's current object. Split-time cells come from a reader
 * that Load opens, which reads readouts in batches ahead of the current label. Conditional images
 * are read only from inside the labels folder and are cached by name.
 */
#include "output/labels/LabelJob.h"

#include "core/base/Exceptions.h"
#include "core/base/biLogger.h"
#include "core/db/CompetitorStatements.h"
#include "core/db/FirebirdDBHelper.h"
#include "core/model/Competition.h"
#include "output/expr/ExpressionIdentifiers.h"
#include "output/labels/LabelDataTypeManager.h"
#include "output/labels/LabelDesignFile.h"
#include "output/pages/PictureDecoding.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Refused images are only logged, so a missing or rejected file leaves the label without that
// picture rather than stopping the job.
void LogRefusedImage(const QString& aPath, const QString& aReason)
{
    if (ProgramLogger)
        ProgramLogger->Warning(
            QStringLiteral("TLabelJob: conditional image \"%1\" not drawn: %2").arg(aPath, aReason));
}

// The rows and columns of a sheet; a damaged design's 0 or less counts as 1.
int AtLeastOne(int aValue)
{
    return std::max(aValue, 1);
}

} // namespace

// Builds the condition as expression text, so it is parsed by the same expression engine as box
// texts. For example, operand COMPETITOR_CLASS with opBeginsWith and value m21 gives
// Pos('M21',UPPER(COMPETITOR_CLASS))=1.
QString LabelConditionText(const TLabelDesign& aDesign)
{
    if (aDesign.ConditionOperand1 == dtNone)
        return QString();
    // The operand is looked up before the value is checked, so an unknown operand raises even when
    // the value is also invalid.
    const TLabelOperand* operand = LabelDataTypeManager().ConditionOperand(aDesign.ConditionOperand1);
    if (!operand)
        throw QRVBasicException(
            9, QStringLiteral(" TLabelsPreviewForm.CheckCondition: No such operand in dictionary."));

    QString expression = operand->Expression;
    QString value;
    if (operand->DataType == odtString) {
        // A quote in the value (O'Brien) must stay inside the literal.
        value = u'\'' + aDesign.ConditionOperand2.toUpper().replace(QLatin1Char('\''), QLatin1String("''"))
            + u'\'';
        // Both sides are upper-cased, so text comparisons ignore case.
        expression = QStringLiteral("UPPER(") + expression + u')';
    } else {
        // Only a number may reach the expression text.
        bool isInteger = false;
        // toInt accepts a sign and rejects blanks inside the number. For example, " 100 " gives
        // 100, while "1 00" or "abc" raise.
        const int number = aDesign.ConditionOperand2.trimmed().toInt(&isInteger, 10);
        if (!isInteger)
            throw EExpression(QStringLiteral("Invalid integer value"));
        value = QString::number(number);
    }

    // The value is built before the operator is looked at, so with opNone an invalid integer still
    // raises.
    switch (aDesign.ConditionOperator) {
    case opNone:
        return QString();
    case opEquals:
        return expression + u'=' + value;
    case opDoesNotEqual:
        return expression + QStringLiteral("<>") + value;
    case opLessThan:
        return expression + u'<' + value;
    case opLessThanOrEqual:
        return expression + QStringLiteral("<=") + value;
    case opGreaterThan:
        return expression + u'>' + value;
    case opGreaterThanOrEqual:
        return expression + QStringLiteral(">=") + value;
    case opBeginsWith:
        // Pos gives the 1-based position of the value within the expression's text and 0 when it
        // is absent. So =1 tests the start, <>0 tests containment, and their negations are the
        // "does not" forms.
        return QStringLiteral("Pos(") + value + u',' + expression + QStringLiteral(")=1");
    case opDoesNotBeginWith:
        return QStringLiteral("Pos(") + value + u',' + expression + QStringLiteral(")<>1");
    case opContains:
        return QStringLiteral("Pos(") + value + u',' + expression + QStringLiteral(")<>0");
    case opDoesNotContain:
        return QStringLiteral("Pos(") + value + u',' + expression + QStringLiteral(")=0");
    }
    return QString();
}

// Parses the condition anew for each object, so a job with a condition pays one parse per object.
bool CheckCondition(const TLabelDesign& aDesign, TCompetitorForLoad* aCompetitor, TClubForLoad* aClub,
    TCompetition& aSnapshot)
{
    if (aDesign.ConditionOperand1 == dtNone)
        return true;
    const QString text = LabelConditionText(aDesign);
    // Sets the current object before parsing, because the identifier function reads competitor or
    // club fields through the snapshot.
    aSnapshot.CompetitorForExpression = aCompetitor;
    aSnapshot.ClubForExpression = aClub;
    const TExpressionPtr condition = CreateExpression(text,
        ExpressionIdentifierFunction(aSnapshot,
            aDesign.LabelsType == ltCompetitors ? TExpressionVocabulary::Competitor
                                                : TExpressionVocabulary::Club));
    // A null expression (empty condition text) counts as passing.
    return !condition || condition->AsBoolean();
}

std::optional<QByteArray> ReadConditionalImageFile(const QString& aPath, const QString& aLabelsFolder)
{
    // canonicalFilePath resolves links and ".." and is empty for a path that does not exist, so
    // both paths are compared in resolved form.
    const QString root = QFileInfo(aLabelsFolder).canonicalFilePath();
    const QString candidate = QDir::isAbsolutePath(aPath) ? aPath : QDir(aLabelsFolder).filePath(aPath);
    const QString target = QFileInfo(candidate).canonicalFilePath();
    if (root.isEmpty() || target.isEmpty()) {
        LogRefusedImage(aPath, QStringLiteral("no such file"));
        return std::nullopt;
    }
    // Appending '/' keeps a sibling such as "labels2" from matching a folder "labels", and it
    // refuses the folder itself.
    if (!target.startsWith(root + u'/')) {
        LogRefusedImage(aPath, QStringLiteral("outside the labels folder"));
        return std::nullopt;
    }
    // Opened without blocking and checked on the open file, so that a FIFO or a file swapped in
    // after the checks above is never waited on or read.
    const int fd
        = ::open(QFile::encodeName(target).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        LogRefusedImage(aPath, QString::fromLocal8Bit(std::strerror(errno)));
        return std::nullopt;
    }
    struct stat status
    {
    };
    std::optional<QByteArray> bytes;
    // fstat runs on the open descriptor, so the type and size checked belong to the file actually
    // being read.
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        LogRefusedImage(aPath, QStringLiteral("not a regular file"));
    } else if (status.st_size > MaxConditionalImageSize) {
        LogRefusedImage(aPath, QStringLiteral("larger than 32 MB"));
    } else {
        QByteArray data(qsizetype(status.st_size), Qt::Uninitialized);
        qsizetype done = 0;
        // read may return fewer bytes than asked. The loop retries on EINTR and ends at end of
        // file or on an error.
        while (done < data.size()) {
            const ssize_t got = ::read(fd, data.data() + done, std::size_t(data.size() - done));
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                break;
            done += got;
        }
        // Keeps only the bytes actually read, so a file that shrank after fstat gives a shorter
        // array.
        data.truncate(done);
        bytes = std::move(data);
    }
    ::close(fd);
    return bytes;
}

// Delegates with LabelsFolder() as the folder for conditional images.
TLabelJob::TLabelJob(const TLabelDesign& aDesign, int aAutoStage, int aNumberOfPreviewPages)
    : TLabelJob(aDesign, aAutoStage, aNumberOfPreviewPages, LabelsFolder())
{
}

TLabelJob::TLabelJob(
    const TLabelDesign& aDesign, int aAutoStage, int aNumberOfPreviewPages, QString aLabelsFolder)
    : fDesign(aDesign)
    , fAutoStage(aAutoStage)
    , fNumberOfPreviewPages(aNumberOfPreviewPages)
    , fLabelsFolder(std::move(aLabelsFolder))
    , fSnapshot(std::make_unique<TCompetition>())
{
}

TLabelJob::~TLabelJob() = default;

void TLabelJob::Load(TFirebirdManager& aDatabase, TFbConnection& aConnection)
{
    // A fresh snapshot and cleared lists make Load repeatable. The old object pointers pointed
    // into the old snapshot, so they must go with it.
    fSnapshot = std::make_unique<TCompetition>();
    fSplitTimes.reset();
    fCompetitors.clear();
    fClubs.clear();
    Rewind();

    TCompetition& snapshot = *fSnapshot;
    snapshot.ExpressionType = etLabels;
    snapshot.SortCompetitorsBy = fDesign.SortCompetitorsBy;
    snapshot.SortClubsBy = fDesign.SortClubsBy;

    const bool competitors = fDesign.LabelsType == ltCompetitors;
    const bool byID = fDesign.PrintType == ptPrintByID;
    const bool needAll = fDesign.NeedToLoadAllCompetitors();
    bool loadCompetitors = competitors;
    // Printing by ID with an empty list loads no competitors at all, and the filter below then
    // keeps none.
    if (competitors && byID) {
        if (fDesign.ListOfIDsToPrint.isEmpty()) {
            loadCompetitors = false; // nobody to print
        } else if (needAll) {
            // Places count the whole class: read every competitor of the printed classes. The IDs
            // are integers formatted here.
            const QString ids = FormatIDList(fDesign.ListOfIDsToPrint);
            snapshot.CompetitorsQueryString = QStringLiteral("select * from qrvCompetitor where (ID in (")
                + ids
                + QStringLiteral(") or CategoryID in (select CategoryID from qrvCompetitor where ID in (")
                + ids + QStringLiteral(")))")
                + (fDesign.PrintVacants ? QString() : QStringLiteral(" and IsVacant=0"));
        } else {
            snapshot.SetIDsToLoad(fDesign.ListOfIDsToPrint);
        }
    }
    // Limits the load only when every loaded competitor surely gets a label in order: no condition
    // could skip one, and places don't need whole classes. For example, 2 preview pages of 3
    // columns and 4 rows load 24 competitors.
    if (fNumberOfPreviewPages != -1 && fDesign.ConditionOperand1 == dtNone && competitors && !needAll)
        snapshot.TopCompetitorsToLoad
            = std::max(fNumberOfPreviewPages, 0) * AtLeastOne(fDesign.Columns) * AtLeastOne(fDesign.Rows);

    snapshot.Load(aDatabase, aConnection, loadCompetitors, true, true, true, true, fDesign.PrintVacants,
        false, false, false, false);

    if (competitors) {
        // A by-ID design may have loaded more than its list (whole classes for places), so only
        // the listed IDs become objects. Without by-ID, every loaded competitor does.
        const QSet<int> listed(fDesign.ListOfIDsToPrint.cbegin(), fDesign.ListOfIDsToPrint.cend());
        for (const auto& competitor : snapshot.ListOfCompetitors)
            if (!byID || listed.contains(competitor->ID))
                fCompetitors.push_back(competitor.get());
        if (fDesign.HasSplitTimesBox())
            fSplitTimes = std::make_unique<TSplitTimesReader>(aDatabase);
    } else {
        for (const auto& club : snapshot.ListOfClubs)
            fClubs.push_back(club.get());
    }
}

std::unique_ptr<TCompetition> TLabelJob::ReleaseSnapshot()
{
    // Clears the current object and the lists first, because all of them point into the snapshot
    // that is handed out.
    SetCurrentObject(nullptr, nullptr);
    fCompetitors.clear();
    fClubs.clear();
    auto snapshot = std::move(fSnapshot);
    // Leaves an empty snapshot behind, so Snapshot() and SetCurrentObject still have one to
    // dereference.
    fSnapshot = std::make_unique<TCompetition>();
    return snapshot;
}

void TLabelJob::SetCurrentObject(TCompetitorForLoad* aCompetitor, TClubForLoad* aClub)
{
    fCompetitor = aCompetitor;
    fClub = aClub;
    fSnapshot->CompetitorForExpression = aCompetitor;
    fSnapshot->ClubForExpression = aClub;
}

// Keeps the loaded lists and the split-time reader, so a second pass repeats the same labels
// without touching the database.
void TLabelJob::Rewind()
{
    fNextObject = 0;
    fLabelCount = 0;
    fPlacement = {};
    SetCurrentObject(nullptr, nullptr);
}

// Only one of fCompetitors and fClubs is filled by Load, so count is the length of that list.
bool TLabelJob::Next()
{
    const int columns = AtLeastOne(fDesign.Columns);
    const int perPage = columns * AtLeastOne(fDesign.Rows);
    const std::size_t count = fCompetitors.size() + fClubs.size();
    while (fNextObject < count) {
        // The limit counts labels yielded, not objects tried, so objects skipped by the condition
        // don't use up preview pages.
        if (fNumberOfPreviewPages != -1 && fLabelCount >= std::max(fNumberOfPreviewPages, 0) * perPage)
            break;
        const std::size_t index = fNextObject++;
        TCompetitorForLoad* competitor = fCompetitors.empty() ? nullptr : fCompetitors[index];
        TClubForLoad* club = fClubs.empty() ? nullptr : fClubs[index];
        if (fDesign.ApplyPrintCondition && !CheckCondition(fDesign, competitor, club, *fSnapshot))
            continue;
        SetCurrentObject(competitor, club);
        // Labels fill rows left to right, then pages. For example, with 3 columns and 4 rows, the
        // 15th label (count 14) has within 2, so page 2, row 1, column 3, Left = FirstLabelLeft +
        // 2 × (LabelWidth + HorizontalDistance).
        const int within = fLabelCount % perPage;
        fPlacement.Page = fLabelCount / perPage + 1;
        fPlacement.Row = within / columns + 1;
        fPlacement.Column = within % columns + 1;
        fPlacement.Left = fDesign.FirstLabelLeft
            + (fPlacement.Column - 1) * (fDesign.LabelWidth + fDesign.HorizontalDistance);
        fPlacement.Top
            = fDesign.FirstLabelTop + (fPlacement.Row - 1) * (fDesign.LabelHeight + fDesign.VerticalDistance);
        ++fLabelCount;
        return true;
    }
    SetCurrentObject(nullptr, nullptr);
    return false;
}

TLabelBoxContent TLabelJob::BoxContent(const TLabelBox& aBox)
{
    TLabelBoxContent content;
    // Plain pictures are checked first, then split-time boxes, then conditional images, and any
    // other box is text.
    if (aBox.BoxType == lbtImage) {
        content.Kind = TLabelBoxContentKind::Picture;
        content.Image = aBox.Picture.Image();
    } else if (aBox.IsSplitTimesBox()) {
        content.Kind = TLabelBoxContentKind::SplitTimes;
        // Without a reader (design without split-times box) or a current competitor, the cells
        // stay empty and the box paints nothing.
        if (fSplitTimes && fCompetitor) {
            const int stage = aBox.GetStage(fAutoStage);
            ReadReadoutsAhead(stage);
            content.Cells = fSplitTimes->ReadCells(*fSnapshot, *fCompetitor, stage);
        }
    } else if (aBox.BoxType == lbtConditionalImage) {
        content.Kind = TLabelBoxContentKind::ConditionalImage;
        content.Text = aBox.DisplayText(*fSnapshot, fDesign.LabelsType, fAutoStage);
        content.Image = ConditionalImage(content.Text);
    } else {
        content.Kind = TLabelBoxContentKind::Text;
        content.Text = aBox.DisplayText(*fSnapshot, fDesign.LabelsType, fAutoStage);
    }
    return content;
}

// Callers ensure a current competitor and a reader, as in BoxContent. If the current readout is
// already read, or its punch ID is not an integer, nothing is fetched.
void TLabelJob::ReadReadoutsAhead(int aStage)
{
    const Variant current = fCompetitor->GetPunchID(aStage);
    if (current.type() != Variant::Type::Integer || fSplitTimes->IsRead(int(current.toInt64())))
        return;
    // This label's and the next ones' readouts together (a limited preview's labels only): one
    // statement for many sheets instead of one per sheet.
    const int perPage = AtLeastOne(fDesign.Columns) * AtLeastOne(fDesign.Rows);
    // Reads ahead up to the labels a limited preview can still show, at least 1, and up to 1000
    // otherwise. For example, 2 pages of 12 labels give 24.
    const qsizetype ahead
        = fNumberOfPreviewPages == -1 ? 1000 : std::max(1, std::max(fNumberOfPreviewPages, 0) * perPage);
    QList<int> ids;
    // Next has already advanced fNextObject, so fNextObject - 1 is the current object. Objects the
    // condition may later skip are included too.
    for (std::size_t i = fNextObject - 1; i < fCompetitors.size() && ids.size() < ahead; ++i) {
        const Variant readout = fCompetitors[i]->GetPunchID(aStage);
        if (readout.type() == Variant::Type::Integer)
            ids.append(int(readout.toInt64()));
    }
    fSplitTimes->Preload(ids);
}

// A failed read is cached as a null image, so each unreadable name is read and logged once per
// job.
QImage TLabelJob::ConditionalImage(const QString& aPath)
{
    if (aPath.isEmpty())
        return QImage(); // the expression chose no picture
    const auto cached = fConditionalImages.constFind(aPath);
    if (cached != fConditionalImages.cend())
        return *cached;
    QImage image;
    if (const std::optional<QByteArray> bytes = ReadConditionalImageFile(aPath, fLabelsFolder)) {
        image = DecodeDesignPicture(*bytes, nullptr, QStringLiteral("\"%1\"").arg(aPath));
    }
    // Keys are the names as given, so two spellings of one file are read twice.
    fConditionalImages.insert(aPath, image);
    return image;
}
