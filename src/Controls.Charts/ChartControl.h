#pragma once
// The chart wheel as a widget. The chart window places one and sets its properties from the chart's
// view model; the control lays the wheel out lazily when its data, look, options, size or pixel ratio
// change, draws it through its seven render layers (repainting only the stale ones), shows what lies
// under the pointer, runs body and aspect drags, opens the context menu of whatever was right-clicked
// and briefly highlights an aspect the view model points out. It is the only place where the wheel
// meets input: layout, hit testing and drag state are plain objects it drives. UI thread only.
#include "ChartEngine/ChartData.h"
#include "Common/Command.h"
#include "Controls.Charts/Entities/ChartAspectHighlight.h"
#include "Controls.Charts/Entities/ChartEntity.h"
#include "Controls.Charts/Entities/ChartEntityMenuItem.h"
#include "Controls.Charts/Interaction/BodyDragContext.h"
#include "Controls.Charts/Interaction/ChartBodyDragMode.h"
#include "Controls.Charts/Interaction/ChartBodyDropRequest.h"
#include "Controls.Charts/Interaction/IAspectDragHost.h"
#include "Controls.Charts/Interaction/IDirectionDragHost.h"
#include "Controls.Charts/Layout/ChartAppearance.h"
#include "Controls.Charts/Layout/ChartDisplayOptions.h"
#include "Controls.Charts/Layout/ChartLayoutEngine.h"
#include "Controls.Charts/Layout/ChartSceneSections.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class QMenu;
class QWindow;

namespace Lumo {
class ITimer;
class ITimerFactory;
} // namespace Lumo

namespace Lumo::Controls::Charts {

namespace Rendering {
class WheelLayer;
class AspectLineLayer;
class LabelLayer;
class BodyLayer;
class ChartInfoLayer;
class DragLayer;
class HoverLabelLayer;
} // namespace Rendering

using EntityMenuRequestCommand = ICommand<ChartEntity>;
using BodyDropCommand = ICommand<Interaction::ChartBodyDropRequest>;

class ChartControl : public QWidget {
    Q_OBJECT
public:
    // The drawing layers, one bit each.
    enum class LayerMask : int {
        None = 0,
        Wheel = 1,
        AspectLines = 2,
        Labels = 4,
        Bodies = 8,
        ChartInfo = 16,
        All = 31,
    };

    // How long a highlighted aspect stays emphasised.
    static constexpr int HighlightDurationMs = 2000;

    // `timers` runs the highlight's end; none means real timers.
    explicit ChartControl(QWidget* parent = nullptr, ITimerFactory* timers = nullptr);
    ~ChartControl() override;

    // --- Properties the chart window sets ---
    const std::optional<ChartEngine::ChartData>& Data() const noexcept { return m_data; }
    void SetData(std::optional<ChartEngine::ChartData> data);
    // None means the default look.
    const Layout::AppearancePtr& Appearance() const noexcept { return m_appearance; }
    void SetAppearance(Layout::AppearancePtr appearance);
    // None means the default options.
    const std::optional<Layout::ChartDisplayOptions>& DisplayOptions() const noexcept { return m_options; }
    void SetDisplayOptions(std::optional<Layout::ChartDisplayOptions> options);
    // Run with the entity of a context request; the view model fills EntityMenuItems during the call.
    void SetEntityMenuRequestCommand(std::shared_ptr<EntityMenuRequestCommand> command) {
        m_menuRequestCommand = std::move(command);
    }
    void SetEntityMenuItems(ChartEntityMenuItems items) { m_menuItems = std::move(items); }
    bool IsBodyDragEnabled() const noexcept { return m_bodyDragEnabled; }
    void SetIsBodyDragEnabled(bool enabled) { m_bodyDragEnabled = enabled; }
    void SetBodyDropCommand(std::shared_ptr<BodyDropCommand> command) { m_bodyDropCommand = std::move(command); }
    void SetAspectDragHost(std::shared_ptr<Interaction::IAspectDragHost> host) { m_aspectHost = std::move(host); }
    // The mode of a Shift drag.
    void SetShiftDragMode(Interaction::ChartBodyDragMode mode) { m_shiftDragMode = mode; }
    const std::shared_ptr<Interaction::IDirectionDragHost>& DirectionDragHost() const noexcept { return m_directionHost; }
    void SetDirectionDragHost(std::shared_ptr<Interaction::IDirectionDragHost> host);
    // None ends a highlight.
    void SetHighlightedAspect(ChartAspectHighlightPtr highlight);

    // --- Operations ---
    // The current scene; call FlushIfDirty first for one that matches the latest properties.
    const Layout::ScenePtr& Scene() const noexcept { return m_scene; }
    // A body drag exists and has passed the start threshold.
    bool IsDraggingBody() const noexcept { return m_drag && m_drag->HasStarted; }
    void CancelBodyDrag();
    // Lays the scene out now when anything is stale.
    void FlushIfDirty();

    // The size the control asks for in the room given: all of it, 400 in an unbounded dimension.
    static QSizeF MeasureOverride(QSizeF available);
    QSize sizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void ArrangeOverride(QSizeF size);
    void MarkSceneDirty(Layout::ChartSceneSections sections, LayerMask layers, bool keepAspectDrag);
    void FlushScene(double width, double height);
    void UpdateHover(const std::optional<ChartEntity>& entity);
    void ApplyAspectEmphasis();
    std::optional<Layout::ChordLabelElement> BuildChordLabel(const Layout::EntityPtr& aspect) const;
    void ShowAspectHighlight(const ChartAspectHighlightPtr& highlight);
    bool EndAspectHighlight();
    void OnAspectHighlightElapsed();
    bool IsFollowingAspectDrag() const;
    bool IsDraggable(Interaction::ChartBodyDragMode mode, const BodyEntity& hit) const;
    void ClearBodyDrag();
    void RefreshPinnedState();
    void Follow(const std::shared_ptr<Interaction::IDirectionDragHost>& host);
    void Unfollow();
    void OnHostPropertyChanged(const std::string& name);
    void OnPreviewCompleted();
    void OnAspectDragTargetsResolved(const Interaction::IAspectDragHost* sender,
                                     const Interaction::AspectDragJudgement& judgement);
    void OnAspectDragCourseResolved(const Interaction::IAspectDragHost* sender,
                                    const Interaction::AspectDragCoursePtr& course);
    void OnScalingChanged();
    void AttachToWindow();
    void DetachFromWindow();
    std::optional<ChartEntity> HitAt(QPointF point) const;
    void OpenEntityMenu(const ChartEntity& entity, QPoint globalPos);
    void RequestArrange();
    void ShowDragState();
    const Layout::AppearancePtr& EffectiveAppearance() const;
    const Layout::ChartDisplayOptions& EffectiveOptions() const;
    double RenderScaling() const;

    Layout::ChartLayoutEngine m_engine;
    Rendering::WheelLayer* m_wheelLayer;
    Rendering::AspectLineLayer* m_aspectLayer;
    Rendering::LabelLayer* m_labelLayer;
    Rendering::BodyLayer* m_bodyLayer;
    Rendering::ChartInfoLayer* m_infoLayer;
    Rendering::DragLayer* m_dragLayer;
    Rendering::HoverLabelLayer* m_hoverLayer;

    std::optional<ChartEngine::ChartData> m_data;
    Layout::AppearancePtr m_appearance;
    std::optional<Layout::ChartDisplayOptions> m_options;
    std::shared_ptr<EntityMenuRequestCommand> m_menuRequestCommand;
    ChartEntityMenuItems m_menuItems;
    bool m_bodyDragEnabled = false;
    std::shared_ptr<BodyDropCommand> m_bodyDropCommand;
    std::shared_ptr<Interaction::IAspectDragHost> m_aspectHost;
    Interaction::ChartBodyDragMode m_shiftDragMode = Interaction::ChartBodyDragMode::TransitJump;
    std::shared_ptr<Interaction::IDirectionDragHost> m_directionHost;
    ChartAspectHighlightPtr m_highlightProperty;

    Layout::ScenePtr m_scene;
    QPointer<QWindow> m_window;
    QMetaObject::Connection m_screenConnection;
    std::optional<ChartEntity> m_hovered;
    QMenu* m_menu = nullptr;
    Layout::EntityPtr m_highlighted;  // an AspectEntity
    ITimerFactory* m_timers;
    std::unique_ptr<ITimer> m_highlightTimer;
    std::unique_ptr<Interaction::BodyDragContext> m_drag;
    std::shared_ptr<Interaction::IAspectDragHost> m_capturedHost;
    std::optional<Interaction::ChartBodyAspectDragRequest> m_lastRequest;
    Event<>::Token m_targetsToken = 0;
    Event<>::Token m_courseToken = 0;
    Event<>::Token m_previewToken = 0;
    Event<>::Token m_propertyToken = 0;
    std::shared_ptr<Interaction::IDirectionDragHost> m_followedHost;
    Layout::ChartSceneSections m_pendingSections = Layout::ChartSceneSections::None;
    LayerMask m_pendingLayers = LayerMask::None;
    bool m_arrangePosted = false;
};

constexpr ChartControl::LayerMask operator|(ChartControl::LayerMask a, ChartControl::LayerMask b) {
    return static_cast<ChartControl::LayerMask>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr bool HasLayer(ChartControl::LayerMask set, ChartControl::LayerMask layer) {
    return (static_cast<int>(set) & static_cast<int>(layer)) != 0;
}

} // namespace Lumo::Controls::Charts
