#pragma once

#include <QString>
#include <memory>
#include <vector>

// One built-in set of switches a new competition can start from. Name and description are keys of
// the translation store; the English texts are kept beside them for a store that lacks the key.
struct TUserInterfaceTemplate
{
    QString TemplateName;
    bool UsingBlocks = false;
    bool UsingStartTimeTypes = false;
    bool RunnerCanBeNC = false;
    bool UsingFees = false;
    bool UsingStartFees = false;
    bool UsingChipRentingFees = false;
    bool UsingCustomFields = false;
    bool AutoCreateCompetitors = false;
    bool AutoCreateCourses = false;
    bool AutoCreateClubs = false;
    QString Description;
    QString EnglishName;
    QString EnglishDescription;
};

// The five templates, in the order the competition dialog offers them.
class TUserInterfaceTemplateManager
{
public:
    TUserInterfaceTemplateManager();

    std::vector<std::unique_ptr<TUserInterfaceTemplate>> ListOfTemplates;
};

// Created by the main window at start-up, for the whole run.
extern std::unique_ptr<TUserInterfaceTemplateManager> InterfaceTemplates;
