#pragma once
#include "Common/ObservableObject.h"
#include "Controls.Contracts/Interfaces/IPreset.h"

#include <string>

namespace Lumo::AppServices::Core {

// The observable base of the concrete presets: changing Name or IsDefault notifies "Name" or
// "IsDefault" before and after, and only when the value differs.
class PresetBase : public ObservableObject, public virtual Controls::Contracts::Interfaces::IPreset {
public:
    const std::string& Name() const override { return m_name; }
    void SetName(std::string name) override { SetProperty(m_name, std::move(name), "Name"); }
    bool IsDefault() const override { return m_isDefault; }
    void SetIsDefault(bool isDefault) override { SetProperty(m_isDefault, isDefault, "IsDefault"); }

protected:
    PresetBase() = default;
    explicit PresetBase(std::string name) : m_name(std::move(name)) {}

private:
    std::string m_name;
    bool m_isDefault = false;
};

} // namespace Lumo::AppServices::Core
