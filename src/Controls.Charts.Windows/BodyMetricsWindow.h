#pragma once
// The small pop-up window that shows one body's position, latitude (or declination), speed and
// distance as read-only text. The chart window opens one per body on request, owned by itself, puts
// it beside the body's mark on the wheel (BodyMetricsWindowPlacement) and closes it with the chart.
//
// The window sizes itself to its content, cannot be resized, minimised or maximised, has no taskbar
// entry and, unless told otherwise, opens centred on its owner. It deletes itself once closed, as a
// closed pop-up is never shown again: hold it in a QPointer.
//
// Usage (the chart window):
//   auto* popup = new BodyMetricsWindow(chartWindow);
//   popup->SetDataContext(viewModel);                 // the BodyMetricsViewModel it shows
//   if (auto at = BodyMetricsWindowPlacement::BesideBody(wheel, vm->Group(), vm->Body().Nbr)) {
//       popup->SetStartupLocation(DialogServices::WindowStartupLocation::Manual);
//       popup->move(*at);
//       connect(popup, &BodyMetricsWindow::Opened, ...);  // then BodyMetricsWindowPlacement::KeepOnScreen
//   }
//   connect(popup, &BodyMetricsWindow::Closed, ...);
//   popup->show();
#include "Controls.Charts.ViewModels/BodyMetricsViewModel.h"
#include "DialogServices/DialogWindow.h"

#include <QList>
#include <QPointer>

#include <memory>

class QGridLayout;
class QLabel;
class QLineEdit;

namespace Lumo::PresentationServices {
class Binding;
}

namespace Lumo::Controls::Charts::Windows {

class BodyMetricsWindow final : public DialogServices::DialogWindow {
    Q_OBJECT
public:
    static inline const QString AutomationId = QStringLiteral("BodyMetricsWindow");
    static constexpr int Margin = 15;
    static constexpr int CaptionColumnWidth = 80;
    static constexpr int TextColumnWidth = 150;
    static constexpr int RowGap = 10;

    explicit BodyMetricsWindow(QWidget* parent = nullptr);
    ~BodyMetricsWindow() override;

    // The view model shown; none leaves the title, the two named captions and the texts empty.
    // Setting another one moves every binding to it.
    const std::shared_ptr<ViewModels::BodyMetricsViewModel>& DataContext() const noexcept { return m_dataContext; }
    void SetDataContext(std::shared_ptr<ViewModels::BodyMetricsViewModel> viewModel);

    // Places the window at its start-up location before it is first shown.
    void setVisible(bool visible) override;

    // The eight named elements of the layout.
    QLabel* PositionLabel() const noexcept { return m_positionLabel; }
    QLineEdit* PositionTextBox() const noexcept { return m_positionTextBox; }
    QLabel* LatitudeLabel() const noexcept { return m_latitudeLabel; }
    QLineEdit* LatitudeTextBox() const noexcept { return m_latitudeTextBox; }
    QLabel* SpeedLabel() const noexcept { return m_speedLabel; }
    QLineEdit* SpeedTextBox() const noexcept { return m_speedTextBox; }
    QLabel* DistanceLabel() const noexcept { return m_distanceLabel; }
    QLineEdit* DistanceTextBox() const noexcept { return m_distanceTextBox; }

signals:
    // Once, after the window was first shown (its frame is placed and sized by then).
    void Opened();
    // Once, when the window has closed (by the user or by code), before it deletes itself.
    void Closed();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Bind();
    void Unbind();

    std::shared_ptr<ViewModels::BodyMetricsViewModel> m_dataContext;
    QList<QPointer<PresentationServices::Binding>> m_bindings;
    QLabel* m_positionLabel = nullptr;
    QLineEdit* m_positionTextBox = nullptr;
    QLabel* m_latitudeLabel = nullptr;
    QLineEdit* m_latitudeTextBox = nullptr;
    QLabel* m_speedLabel = nullptr;
    QLineEdit* m_speedTextBox = nullptr;
    QLabel* m_distanceLabel = nullptr;
    QLineEdit* m_distanceTextBox = nullptr;
    bool m_placed = false;
    bool m_opened = false;
    bool m_closed = false;
};

} // namespace Lumo::Controls::Charts::Windows
