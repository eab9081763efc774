/*
 * Lays out, measures and paints text limited to a number of lines. Measuring, the trimming test
 * and painting all break the text with the same helper and the widget's font, so the height
 * reported for a width matches the lines drawn at it. Nothing is cached: each query breaks the
 * text again, and the setters only ask for a new layout or a repaint.
 */
#include "Controls.Charts.Windows/LineClampedText.h"

#include "PresentationServices/Theming/ThemeManager.h"

#include <QEvent>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>

namespace Lumo::Controls::Charts {

namespace {

constexpr QChar Ellipsis(0x2026);

// The text broken into lines at a width, without any limit.
std::vector<std::pair<int, int>> BreakLines(const QString& text, const QFont& font, int width) {
    // Each pair is a line's start in the text and its length.
    std::vector<std::pair<int, int>> lines;
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // A width of zero or less is raised to 1, so the layout is never given an empty or
        // negative line width.
        line.setLineWidth(std::max(1, width));
        lines.emplace_back(line.textStart(), line.textLength());
    }
    layout.endLayout();
    return lines;
}

} // namespace

LineClampedText::LineClampedText(QWidget* parent) : QWidget(parent) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Without this flag in the size policy, layouts would not ask heightForWidth and the height
    // would not follow the wrapping.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    if (auto* theme = PresentationServices::ThemeManager::Current())
        connect(theme, &PresentationServices::ThemeManager::VariantChanged, this, [this] { update(); });
}

void LineClampedText::SetText(const QString& text) {
    if (text == m_text) return;
    m_text = text;
    updateGeometry();
    update();
}

void LineClampedText::SetMaxLines(int lines) {
    // At least one line is kept, since ShownLines takes m_maxLines - 1 as the index of the last
    // line.
    m_maxLines = std::max(1, lines);
    updateGeometry();
    update();
}

void LineClampedText::SetColorKey(const QString& key) {
    m_colorKey = key;
    update();
}

QStringList LineClampedText::ShownLines(int width) const {
    QStringList shown;
    if (m_text.isEmpty()) return shown;
    const auto lines = BreakLines(m_text, font(), width);
    const QFontMetrics metrics(font());
    for (std::size_t i = 0; i < lines.size() && static_cast<int>(i) < m_maxLines; ++i) {
        // True only when text remains beyond the limit. With a limit of 2, five broken lines make
        // the line at index 1 the cut one, while exactly two broken lines are both shown whole.
        const bool last = static_cast<int>(i) == m_maxLines - 1 && i + 1 < lines.size();
        if (!last) {
            shown << m_text.mid(lines[i].first, lines[i].second).trimmed();
            continue;
        }
        // Everything from here on squeezed into the last line, cut after the last character that
        // fits with the ellipsis (never at a word: the cut shows how much is missing).
        const QString rest = m_text.mid(lines[i].first).simplified();
        const auto fits = [&](int n) { return metrics.horizontalAdvance(rest.left(n).trimmed() + Ellipsis) <= width; };
        // The longest start that fits with the ellipsis (widths grow with the length).
        int low = 0;
        int high = static_cast<int>(rest.size());
        while (low < high) {
            // Rounds up so that the range shrinks at each step. If 6 of 10 characters fit, the
            // middles are 5, 8, 6 and 7, ending at 6; rounding down would repeat 6 forever once
            // low is 6 and high is 7.
            const int middle = (low + high + 1) / 2;
            if (fits(middle))
                low = middle;
            else
                high = middle - 1;
        }
        // When not even one character fits beside the ellipsis, the line is the ellipsis alone.
        const QString cut = low > 0 ? rest.left(low).trimmed() + Ellipsis : QString();
        shown << (cut.isEmpty() ? QString(Ellipsis) : cut);
    }
    return shown;
}

bool LineClampedText::IsTrimmed(int width) const {
    return static_cast<int>(BreakLines(m_text, font(), width).size()) > m_maxLines;
}

int LineClampedText::heightForWidth(int width) const {
    if (m_text.isEmpty()) return 0;
    const int lines = std::min<int>(m_maxLines, static_cast<int>(BreakLines(m_text, font(), width).size()));
    // Uses the same line spacing as the step in paintEvent, so the shown lines fill this height.
    return lines * QFontMetrics(font()).lineSpacing();
}

QSize LineClampedText::sizeHint() const {
    // Prefers the width of the whole text on one line, but at least 100.
    const int width = std::max(100, QFontMetrics(font()).horizontalAdvance(m_text));
    return {width, heightForWidth(width)};
}

QSize LineClampedText::minimumSizeHint() const { return {0, QFontMetrics(font()).lineSpacing()}; }

void LineClampedText::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QColor color = palette().color(QPalette::WindowText);
    if (!m_colorKey.isEmpty()) {
        if (auto* theme = PresentationServices::ThemeManager::Current()) {
            try {
                color = theme->Color(this, m_colorKey);
            } catch (const std::exception&) {
                // A palette without the key keeps the widget's own text colour.
            }
        }
    }
    painter.setPen(color);
    painter.setFont(font());
    const QFontMetrics metrics(font());
    // drawText takes the baseline, so the first line starts one ascent below the top edge.
    int y = metrics.ascent();
    for (const QString& line : ShownLines(width())) {
        painter.drawText(0, y, line);
        y += metrics.lineSpacing();
    }
}

void LineClampedText::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Both changes can alter the font metrics that the size hints are computed from.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) updateGeometry();
}

} // namespace Lumo::Controls::Charts
