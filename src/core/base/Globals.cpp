#include "core/base/Globals.h"

#include <atomic>

namespace {
// The one mutable slot: an atomic pointer to the current immutable snapshot.
std::atomic<std::shared_ptr<const TSettings>> ProgramSettings;
} // namespace

TSettings::TSettings()
    : ListsFont(QStringLiteral("Arial"), 8)
{
    // The platform's default family, only larger.
    ListsGroupTitleFont.setPointSize(12);
}

std::shared_ptr<const TSettings> CurrentSettings()
{
    static const auto defaults = std::make_shared<const TSettings>();
    std::shared_ptr<const TSettings> current = ProgramSettings.load();
    return current ? current : defaults;
}

bool HasProgramSettings()
{
    return ProgramSettings.load() != nullptr;
}

void SetProgramSettings(std::shared_ptr<const TSettings> aSettings)
{
    ProgramSettings.store(std::move(aSettings));
}

void ChangeProgramSettings(const std::function<void(TSettings&)>& aChange)
{
    auto changed = std::make_shared<TSettings>(*CurrentSettings());
    aChange(*changed);
    ProgramSettings.store(std::move(changed));
}
