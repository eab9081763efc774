#pragma once
// One number of an editable list (a grid row of aspect angles), observable so that the list hears
// about an edit in place.
#include "Common/ObservableObject.h"

#include <cmath>

namespace Lumo::PresentationServices::ViewModels {

class ObservableDouble final : public ObservableObject {
public:
    ObservableDouble() = default;
    explicit ObservableDouble(double value) : m_value(value) {}

    double Value() const noexcept { return m_value; }

    // Not-a-number equals not-a-number here, so re-entering an empty cell raises nothing.
    void SetValue(double value) {
        if (SameValue(m_value, value)) return;
        PropertyChanging().Raise("Value");
        m_value = value;
        PropertyChanged().Raise("Value");
    }

    static bool SameValue(double a, double b) noexcept { return a == b || (std::isnan(a) && std::isnan(b)); }

private:
    double m_value = 0.0;
};

} // namespace Lumo::PresentationServices::ViewModels
