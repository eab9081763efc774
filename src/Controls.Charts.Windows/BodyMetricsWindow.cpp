#include "Controls.Charts.Windows/BodyMetricsWindow.h"

#include "DialogServices/WindowDataContext.h"
#include "DialogServices/WindowPlacement.h"
#include "PresentationServices/AutomationId.h"
#include "PresentationServices/Binding/Binding.h"
#include "PresentationServices/Styling/StyleClasses.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>

namespace Lumo::Controls::Charts::Windows {

using PresentationServices::Binding;
using PresentationServices::BindingOptions;
using PresentationServices::BindingTarget;
using ViewModels::BodyMetricsViewModel;
using PresentationServices::SetAutomationId;

namespace {


QLabel* Caption(const QString& name, const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    SetAutomationId(label, name);
    label->setTextFormat(Qt::PlainText);
    PresentationServices::StyleClasses::Add(label, QStringLiteral("regularLabel"));
    return label;
}

QLineEdit* TextBox(const QString& name, QWidget* parent) {
    auto* box = new QLineEdit(parent);
    SetAutomationId(box, name);
    // The class gives the read-only look; the box is made read-only here as well, so that it never
    // takes typing whatever the style sheet in force.
    box->setReadOnly(true);
    PresentationServices::StyleClasses::Add(box, QStringLiteral("readOnlyTextBox"));
    box->setFixedWidth(BodyMetricsWindow::TextColumnWidth);
    return box;
}

// The view model's texts are UTF-8 std::strings ("°/day", "—").
QVariant ToText(const QVariant& value) {
    return QString::fromStdString(value.value<std::string>());
}

} // namespace

BodyMetricsWindow::BodyMetricsWindow(QWidget* parent) : DialogWindow(parent) {
    SetAutomationId(this, AutomationId);
    // A small owned tool window: a title bar with a close button only, no taskbar entry.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setAttribute(Qt::WA_DeleteOnClose);
    SetBackgroundKey(QStringLiteral("SolidBackgroundFillColorBase"));

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(Margin, Margin, Margin, Margin);
    grid->setHorizontalSpacing(0);
    grid->setVerticalSpacing(RowGap);
    grid->setColumnMinimumWidth(0, CaptionColumnWidth);
    grid->setColumnMinimumWidth(1, TextColumnWidth);
    // The window takes its content's size and keeps it: the user cannot resize it.
    grid->setSizeConstraint(QLayout::SetFixedSize);

    m_positionLabel = Caption(QStringLiteral("BodyMetricsPositionLabel"), QString(), this);
    m_positionTextBox = TextBox(QStringLiteral("BodyMetricsPositionTextBox"), this);
    m_latitudeLabel = Caption(QStringLiteral("BodyMetricsLatitudeLabel"), QString(), this);
    m_latitudeTextBox = TextBox(QStringLiteral("BodyMetricsLatitudeTextBox"), this);
    m_speedLabel = Caption(QStringLiteral("BodyMetricsSpeedLabel"), QStringLiteral("Speed"), this);
    m_speedTextBox = TextBox(QStringLiteral("BodyMetricsSpeedTextBox"), this);
    m_distanceLabel = Caption(QStringLiteral("BodyMetricsDistanceLabel"), QStringLiteral("Distance"), this);
    m_distanceTextBox = TextBox(QStringLiteral("BodyMetricsDistanceTextBox"), this);

    const std::pair<QLabel*, QLineEdit*> rows[] = {{m_positionLabel, m_positionTextBox},
                                                   {m_latitudeLabel, m_latitudeTextBox},
                                                   {m_speedLabel, m_speedTextBox},
                                                   {m_distanceLabel, m_distanceTextBox}};
    int row = 0;
    for (const auto& [label, box] : rows) {
        // The caption takes the height of its box and centres its text in it, so a row is as tall as
        // its box and the rows stand exactly RowGap apart.
        label->setFixedWidth(CaptionColumnWidth);
        label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Ignored);
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        grid->addWidget(label, row, 0);
        grid->addWidget(box, row, 1);
        ++row;
    }
}

BodyMetricsWindow::~BodyMetricsWindow() = default;

void BodyMetricsWindow::SetDataContext(std::shared_ptr<BodyMetricsViewModel> viewModel) {
    if (viewModel == m_dataContext) return;
    Unbind();
    m_dataContext = std::move(viewModel);
    DialogServices::WindowDataContext::Set(this, m_dataContext.get());
    Bind();
}

void BodyMetricsWindow::Bind() {
    // Without a view model every binding shows its fallback: empty texts and title.
    const QVariant source =
        m_dataContext ? QVariant::fromValue(static_cast<QObject*>(m_dataContext.get())) : QVariant();
    BindingOptions options;
    options.ToTarget = ToText;
    auto bind = [&](QObject* target, const char* property, const PropertyDescriptorPtr& descriptor) {
        m_bindings.append(Binding::Bind(BindingTarget::Property(target, property), source, {descriptor}, options));
    };
    bind(this, "windowTitle", BodyMetricsViewModel::TitleProperty());
    bind(m_positionLabel, "text", BodyMetricsViewModel::PositionNameProperty());
    bind(m_positionTextBox, "text", BodyMetricsViewModel::PositionTextProperty());
    bind(m_latitudeLabel, "text", BodyMetricsViewModel::LatitudeNameProperty());
    bind(m_latitudeTextBox, "text", BodyMetricsViewModel::LatitudeTextProperty());
    bind(m_speedTextBox, "text", BodyMetricsViewModel::SpeedTextProperty());
    bind(m_distanceTextBox, "text", BodyMetricsViewModel::DistanceTextProperty());
}

void BodyMetricsWindow::Unbind() {
    for (const QPointer<Binding>& binding : std::as_const(m_bindings))
        delete binding.data();
    m_bindings.clear();
}

void BodyMetricsWindow::setVisible(bool visible) {
    if (visible && !m_placed) {
        m_placed = true;
        // Centred on the owner unless the chart window put the pop-up beside its body (Manual).
        DialogServices::WindowPlacement::Apply(this, StartupLocation(), parentWidget());
    }
    DialogWindow::setVisible(visible);
}

void BodyMetricsWindow::showEvent(QShowEvent* event) {
    DialogWindow::showEvent(event);
    if (m_opened || event->spontaneous()) return;
    m_opened = true;
    // After the show has finished, as a window's "opened" notice comes once it is on the screen.
    QMetaObject::invokeMethod(this, &BodyMetricsWindow::Opened, Qt::QueuedConnection);
}

void BodyMetricsWindow::closeEvent(QCloseEvent* event) {
    DialogWindow::closeEvent(event);
    if (!event->isAccepted() || m_closed) return;
    m_closed = true;
    emit Closed();
}

} // namespace Lumo::Controls::Charts::Windows
