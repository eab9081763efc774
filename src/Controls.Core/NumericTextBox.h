#pragma once
// A text box for one real number: orbs, rates. Only a well-formed signed decimal can be typed or
// pasted ("." as the decimal point in every culture; a pasted lone "," before a digit counts as the
// point). The text becomes the number only on commit (focus leaves the box, or Enter), clamped into
// [MinValue, MaxValue]; a text that is no number clears the number and lets the bound source decide.
#include "Controls.Core/FieldFocus.h"
#include "Controls.Core/ValueBinding.h"

#include <QLineEdit>

#include <limits>
#include <memory>
#include <optional>

namespace Lumo::Controls::Core {

class NumericTextBox : public QLineEdit {
    Q_OBJECT
public:
    static inline const QString DefaultName = QStringLiteral("NumericTextBoxControl");

    explicit NumericTextBox(QWidget* parent = nullptr);

    std::optional<double> Number() const { return m_number; }
    // Sets the number (coerced into the bounds); the text follows.
    void SetNumber(std::optional<double> number);
    double MinValue() const { return m_min; }
    void SetMinValue(double value);
    double MaxValue() const { return m_max; }
    void SetMaxValue(double value);

    // Binds Number two ways: every committed number goes to the source; the source's value is read now.
    void SetNumberBinding(std::shared_ptr<ValueBinding<std::optional<double>>> binding);

    // Turns the text into the number now, as focus loss and Enter do.
    void CommitText();

signals:
    void NumberChanged(std::optional<double> number);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    std::optional<double> CoerceNumber(std::optional<double> number) const;
    void SetNumberCore(std::optional<double> number, bool writeToSource);
    bool PassesKeyFilter(const QKeyEvent& event) const;
    // Whether inserting the text over the selection keeps a valid signed decimal.
    bool AcceptsInsertion(const QString& input) const;
    void InsertFiltered(const QString& input);
    void PasteNumericOnly();
    void TakeTheSourcesValue();
    void SyncTextToNumber();

    std::optional<double> m_number;
    double m_min = std::numeric_limits<double>::lowest();
    double m_max = std::numeric_limits<double>::max();
    FieldFocus m_focus;
    std::shared_ptr<ValueBinding<std::optional<double>>> m_binding;
};

} // namespace Lumo::Controls::Core
