#pragma once
// A text box for a whole number of 1 or more: year counts. Only digits can be typed or pasted. The
// text becomes the number on commit (focus leaves the box, or Enter), clamped into
// [max(MinValue, 1), MaxValue]; digits too many for a 32-bit integer count as 2147483647.
#include "Controls.Core/FieldFocus.h"
#include "Controls.Core/ValueBinding.h"

#include <QLineEdit>

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>

namespace Lumo::Controls::Core {

class PositiveIntegerTextBox : public QLineEdit {
    Q_OBJECT
public:
    static inline const QString DefaultName = QStringLiteral("PositiveIntegerTextBoxControl");

    explicit PositiveIntegerTextBox(QWidget* parent = nullptr);

    std::optional<std::int32_t> Number() const { return m_number; }
    void SetNumber(std::optional<std::int32_t> number);
    std::int32_t MinValue() const { return m_min; }
    void SetMinValue(std::int32_t value);
    std::int32_t MaxValue() const { return m_max; }
    void SetMaxValue(std::int32_t value);

    void SetNumberBinding(std::shared_ptr<ValueBinding<std::optional<std::int32_t>>> binding);

    void CommitText();
    // The commit's reading of a text: none for no text; a 32-bit integer with white space around it
    // and a leading sign; digits only that do not fit give 2147483647; anything else none.
    static std::optional<std::int32_t> TryParseEntry(const QString& text);

signals:
    void NumberChanged(std::optional<std::int32_t> number);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    std::optional<std::int32_t> CoerceNumber(std::optional<std::int32_t> number) const;
    void SetNumberCore(std::optional<std::int32_t> number, bool writeToSource);
    void InsertFiltered(const QString& input);
    void PasteDigitsOnly();
    void TakeTheSourcesValue();
    void SyncTextToNumber();

    std::optional<std::int32_t> m_number;
    std::int32_t m_min = 1;
    std::int32_t m_max = std::numeric_limits<std::int32_t>::max();
    FieldFocus m_focus;
    std::shared_ptr<ValueBinding<std::optional<std::int32_t>>> m_binding;
};

} // namespace Lumo::Controls::Core
