/*
 * Builds the fixed list of competition templates from a constant table. Each table row becomes one
 * heap-allocated template: its ten switches are copied across in table order, its name and
 * description keys come from the row's key, and the English texts are carried beside them. The
 * global manager pointer is defined here, but nothing in this file creates it.
 */
#include "core/db/UserInterfaceTemplates.h"

std::unique_ptr<TUserInterfaceTemplateManager> InterfaceTemplates;

namespace {

// One table row holds the translation key, the ten switches in the order given above the table,
// and the English name and description.
struct TemplateRow
{
    const char* Key;
    bool Switches[10];
    const char* Name;
    const char* Description;
};

// Switch order: blocks, start-time types, runner can be NC, fees, start fees, chip-renting fees,
// custom fields, auto-create competitors, courses, clubs.
const TemplateRow Rows[] = {
    { "STR_INTERFACE_TEMPLATE_ZERO_ADMIN_TRAINING",
        { false, false, false, false, false, false, false, true, true, true }, "Zero administration training",
        "Training with no administration. You don't have to input courses, classes, clubs, countries or "
        "entries. Quorva will auto create everything after reading the competitor's chip." },
    { "STR_INTERFACE_TEMPLATE_TRAINING",
        { false, false, false, false, false, false, false, false, false, false }, "Training",
        "Simple training, where all advanced features are disabled. No data will be auto created." },
    { "STR_INTERFACE_TEMPLATE_SMALL_ONE_DAY_COMPETITION",
        { false, false, false, false, false, false, false, false, false, false }, "Small one day competition",
        "Small one day competition, most of the features are disabled." },
    { "STR_INTERFACE_TEMPLATE_LARGE_ONE_DAY_COMPETITION",
        { false, true, true, true, true, true, false, false, false, false }, "Large one day competition",
        "Large one day competition. It uses fees, but more specific features like custom fields are "
        "disabled." },
    { "STR_INTERFACE_TEMPLATE_LARGE_MULTIDAY_COMPETITION",
        { true, true, true, true, true, true, true, false, false, false }, "Large multiday competition",
        "Large multiday competition, where all features are enabled." },
};

} // namespace

TUserInterfaceTemplateManager::TUserInterfaceTemplateManager()
{
    // Rows are taken in table order, so the manager's list keeps that order, and each row yields
    // exactly one template.
    for (const TemplateRow& row : Rows) {
        auto item = std::make_unique<TUserInterfaceTemplate>();
        // The key is plain ASCII, read as Latin-1, and becomes the template's name key.
        item->TemplateName = QString::fromLatin1(row.Key);
        // The description key is not stored in the row but derived from the key: a row keyed K
        // gets description key K_DESC.
        item->Description = item->TemplateName + QStringLiteral("_DESC");
        item->UsingBlocks = row.Switches[0];
        item->UsingStartTimeTypes = row.Switches[1];
        item->RunnerCanBeNC = row.Switches[2];
        item->UsingFees = row.Switches[3];
        item->UsingStartFees = row.Switches[4];
        item->UsingChipRentingFees = row.Switches[5];
        item->UsingCustomFields = row.Switches[6];
        item->AutoCreateCompetitors = row.Switches[7];
        item->AutoCreateCourses = row.Switches[8];
        item->AutoCreateClubs = row.Switches[9];
        // Only the English texts are read as UTF-8, so they may hold characters beyond ASCII.
        item->EnglishName = QString::fromUtf8(row.Name);
        item->EnglishDescription = QString::fromUtf8(row.Description);
        ListOfTemplates.push_back(std::move(item));
    }
}
