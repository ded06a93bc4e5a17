#pragma once

// The label catalogue: which data a simple box may show and a print condition may compare on
// competitor and on club labels, with their captions and expressions, the condition operators and
// the sorts offered by the designer. Built once on first use (safe from any thread), never changed
// afterwards, and read by labels, the designer and its dialogs.
//
// The identifier names the data types use are exactly those of CompetitorLabelIdentifiers() and
// ClubLabelIdentifiers() (IdentifierSets.h), the only names a label expression may use.

#include "core/model/CompetitionTypes.h"
#include "output/labels/Labels.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <bitset>
#include <vector>

struct TBoxDataTypeInfo
{
    TBoxDataType BoxDataType = dtNone;
    QString TitleTranslationConstant; // key of the caption
    TBoxAdditionalInfoType BoxAdditionalInfo = itNone;
    // In the expression language; for itStage entries one %d per stage number; empty for the
    // split-times entry.
    QString Expression;
    // The identifier the expression reads (without IF wrapper and stage argument); empty for split
    // times.
    QString Identifier;
};

struct TLabelOperand
{
    TBoxDataType BoxType = dtNone;
    QString TitleTranslationConstant;
    TOperandDataType DataType = odtNone;
    QString Expression;
};

struct TLabelOperator
{
    TLabelExpressionOperator ExpressionOperator = opNone;
    QString TitleTranslationConstant;
};

class TLabelDataTypeManager
{
public:
    TLabelDataTypeManager();
    TLabelDataTypeManager(const TLabelDataTypeManager&) = delete;
    TLabelDataTypeManager& operator=(const TLabelDataTypeManager&) = delete;

    // In catalogue order: the order in which the dialogs offer them.
    const std::vector<TBoxDataTypeInfo>& ListOfBoxDataTypeInfo() const { return fBoxDataTypes; }
    const std::vector<TLabelOperand>& ListOfOperands() const { return fOperands; }
    const std::vector<TLabelOperator>& ListOfOperators() const { return fOperators; }
    const std::vector<TCompetitorsSortHelper>& ListOfCompetitorSorts() const { return fCompetitorSorts; }
    const std::vector<TClubsSortHelper>& ListOfClubSorts() const { return fClubSorts; }

    // The entry of a data type, or null (dtNone, dtCompetitorStartNumberStr, the old dummies, any
    // other byte).
    const TBoxDataTypeInfo* BoxTypeInfo(TBoxDataType aDataType) const;
    const TLabelOperand* ConditionOperand(TBoxDataType aDataType) const;

    // What the dialogs offer on competitor and on club labels.
    bool IsCompetitorBox(TBoxDataType aDataType) const { return fCompetitorBoxes.test(aDataType); }
    bool IsClubBox(TBoxDataType aDataType) const { return fClubBoxes.test(aDataType); }
    bool IsCompetitorOperand(TBoxDataType aDataType) const { return fCompetitorOperands.test(aDataType); }
    bool IsClubOperand(TBoxDataType aDataType) const { return fClubOperands.test(aDataType); }
    bool IsStringOperator(TLabelExpressionOperator aOperator) const
    {
        return fStringOperators.test(aOperator);
    }
    bool IsIntegerOperator(TLabelExpressionOperator aOperator) const
    {
        return fIntegerOperators.test(aOperator);
    }

    // The identifier names of the entries, in catalogue order without repeats: those of competitor
    // entries and of club entries (the five offered on both in both).
    const QStringList& CompetitorLabelIdentifierNames() const { return fCompetitorIdentifiers; }
    const QStringList& ClubLabelIdentifierNames() const { return fClubIdentifiers; }

    // The caption of a key in the active language (its English text as default); empty for an
    // empty key.
    QString Caption(const QString& aTitleTranslationConstant) const;

private:
    void AddBoxDataType(TBoxDataType aDataType, const char* aKey, const char* aCaption, bool aForClubs,
        bool aForCompetitors, const char* aExpression, TBoxAdditionalInfoType aInfo = itNone);
    void AddConditionOperand(TBoxDataType aDataType, const char* aKey, TOperandDataType aType, bool aForClubs,
        bool aForCompetitors, const char* aExpression);
    void AddOperator(TLabelExpressionOperator aOperator, const char* aKey, const char* aCaption,
        bool aForStrings, bool aForIntegers);
    void AddCompetitorSort(TCompetitorsSortType aSortType, const char* aKey);
    void AddClubSort(TClubsSortType aSortType, const char* aKey);

    std::vector<TBoxDataTypeInfo> fBoxDataTypes;
    std::vector<TLabelOperand> fOperands;
    std::vector<TLabelOperator> fOperators;
    std::vector<TCompetitorsSortHelper> fCompetitorSorts;
    std::vector<TClubsSortHelper> fClubSorts;
    QHash<int, int> fBoxTypeIndex; // data type -> index in fBoxDataTypes
    QHash<int, int> fOperandIndex;
    std::bitset<256> fCompetitorBoxes;
    std::bitset<256> fClubBoxes;
    std::bitset<256> fCompetitorOperands;
    std::bitset<256> fClubOperands;
    std::bitset<256> fStringOperators;
    std::bitset<256> fIntegerOperators;
    QStringList fCompetitorIdentifiers;
    QStringList fClubIdentifiers;
    QHash<QString, QString> fEnglishCaptions; // key -> English text
};

// The program's catalogue.
const TLabelDataTypeManager& LabelDataTypeManager();
