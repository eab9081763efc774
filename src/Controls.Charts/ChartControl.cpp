/*
 * Draws a chart through seven layers and turns the pointer into hovers, drags and menus. Setters
 * add to m_pendingSections and m_pendingLayers and post one arrange event; FlushScene then lays
 * out a new scene, hands it to the layers and repaints those concerned. Input handlers flush
 * first, so that hits are tested against current data. A drag lives in m_drag from the press to
 * ClearBodyDrag, and an aspect drag also holds its host in m_capturedHost once it has started.
 * Whatever changes the scene either lets that drag follow or cancels it.
 */
#include "Controls.Charts/ChartControl.h"

#include "Common/LastResortHooks.h"
#include "Common/TaskGuard.h"
#include "Common/Timers.h"
#include "Controls.Charts/Automation/ChartControlAutomationPeer.h"
#include "Controls.Charts/Layout/ChartHitTester.h"
#include "Controls.Charts/Rendering/ChartRenderLayer.h"
#include "Controls.Core/Styles/MenuItemStyles.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QMenu>
#include <QPainter>
#include <QWindow>

#include <cmath>
#include <limits>

namespace Lumo::Controls::Charts {

using Interaction::BodyDragContext;
using Interaction::ChartBodyDragMode;
using Layout::ChartSceneSections;

namespace {

// Posted to the control when its layout went stale; handled before the next paint.
const QEvent::Type ArrangeEventType = static_cast<QEvent::Type>(QEvent::registerEventType());

// Taken for a side that has no limit: an available size of infinity by 300 measures as 400 by 300.
constexpr double UnboundedSize = 400.0;

bool IsAspect(const std::optional<ChartEntity>& entity) {
    return entity && std::holds_alternative<AspectEntity>(*entity);
}
bool IsBody(const std::optional<ChartEntity>& entity) { return entity && std::holds_alternative<BodyEntity>(*entity); }

template <class T>
bool SameItems(const Layout::SceneList<T>& a, const Layout::SceneList<T>& b) {
    // The same list object, or two missing lists, match at once; otherwise both have to exist and
    // hold equal items. One missing list is a difference.
    return a == b || (a && b && *a == *b);
}

// Whether two scenes draw the same wheel: a time step moves the bodies and aspects and mostly keeps
// the wheel, whose layer is the costliest to draw.
bool SameWheel(const Layout::ScenePtr& a, const Layout::ScenePtr& b) {
    // A missing scene never matches, so the first scene and the change to no scene both repaint
    // the wheel. Another size or pixel ratio needs a new drawing even when the items are equal.
    if (!a || !b || a->Size() != b->Size() || a->RenderScaling() != b->RenderScaling()) return false;
    const auto& x = a->Wheel();
    const auto& y = b->Wheel();
    // This also covers two scenes that both have no wheel.
    if (x == y) return true;
    return x && y && SameItems(x->Circles, y->Circles) && SameItems(x->SeparatorLines, y->SeparatorLines) &&
           SameItems(x->AxisLines, y->AxisLines) && SameItems(x->CuspCrossLines, y->CuspCrossLines) &&
           SameItems(x->NotchBands, y->NotchBands) && SameItems(x->SignGlyphs, y->SignGlyphs) &&
           SameItems(x->Texts, y->Texts);
}

// Runs an event handler's body; nothing it throws leaves the handler.
template <class F>
void Guarded(const ChartControl* control, const char* where, F&& body) {
    try {
        body();
    } catch (...) {
        (void)control;
        (void)where;
        LastResortHooks::ReportUnhandledException(std::current_exception());
    }
}

} // namespace

// The timer factory is kept as a bare pointer, so one that is passed in has to live as long as the
// control may create timers. Without one the shared Qt factory is used.
ChartControl::ChartControl(QWidget* parent, ITimerFactory* timers)
    : QWidget(parent),
      m_wheelLayer(new Rendering::WheelLayer(this)),
      m_aspectLayer(new Rendering::AspectLineLayer(this)),
      m_labelLayer(new Rendering::LabelLayer(this)),
      m_bodyLayer(new Rendering::BodyLayer(this)),
      m_infoLayer(new Rendering::ChartInfoLayer(this)),
      m_dragLayer(new Rendering::DragLayer(this)),
      m_hoverLayer(new Rendering::HoverLabelLayer(this)),
      m_timers(timers ? timers : &QtTimerFactory::Instance()) {
    Automation::ChartControlAutomationPeer::Register();
    // Hover texts and the hand cursor need moves without a button held.
    setMouseTracking(true);
    // Without focus the control would not receive the Escape key that cancels a drag.
    setFocusPolicy(Qt::StrongFocus);
    setContextMenuPolicy(Qt::DefaultContextMenu);
    const std::vector<Rendering::ChartRenderLayer*> layers{m_wheelLayer, m_aspectLayer, m_labelLayer, m_bodyLayer,
                                                           m_infoLayer,  m_dragLayer,   m_hoverLayer};
    for (Rendering::ChartRenderLayer* layer : layers) {
        // The layers cover the whole control; they let the mouse through so that the control's own
        // handlers see it.
        layer->setAttribute(Qt::WA_TransparentForMouseEvents);
        layer->setGeometry(rect());
        // Layers invalidated together are drawn together, side by side where they can be.
        layer->SetPaintedTogether(layers);
    }
}

ChartControl::~ChartControl() {
    // Hosts outlive the control; leave none of our handlers behind on them.
    if (m_capturedHost) {
        m_capturedHost->AspectDragTargetsResolved().Unsubscribe(m_targetsToken);
        m_capturedHost->AspectDragCourseResolved().Unsubscribe(m_courseToken);
    }
    // This works on m_followedHost, the host that really holds the subscriptions, and does nothing
    // when there is none.
    Unfollow();
}

// --- Properties --------------------------------------------------------------------------------

void ChartControl::SetData(std::optional<ChartEngine::ChartData> data) {
    // Like any bound property, an equal value is no change (the data's lists compare by identity).
    if (data == m_data) return;
    // This is compared before the move below, while the old and the new data are both readable.
    // When points, angles and cusps are equal, only the chords are laid out again. Both branches
    // let a running aspect drag go on, since such a drag can itself be the reason for new data.
    const bool chordsOnly = m_data && data && m_data->Points == data->Points && m_data->Angles == data->Angles &&
                            m_data->Cusps == data->Cusps;
    m_data = std::move(data);
    if (chordsOnly) {
        MarkSceneDirty(ChartSceneSections::Chords, LayerMask::AspectLines, true);
    } else {
        MarkSceneDirty(ChartSceneSections::Wheel | ChartSceneSections::Bodies | ChartSceneSections::Chords |
                           ChartSceneSections::LatitudeLabels,
                       LayerMask::Wheel | LayerMask::AspectLines | LayerMask::Labels | LayerMask::Bodies, true);
    }
}

void ChartControl::SetAppearance(Layout::AppearancePtr appearance) {
    // Two missing appearances are equal by pointer; two objects are also compared by content, so
    // an equal copy causes no new layout.
    if (appearance == m_appearance || (appearance && m_appearance && *appearance == *m_appearance)) return;
    m_appearance = std::move(appearance);
    MarkSceneDirty(ChartSceneSections::All, LayerMask::All, false);
}

void ChartControl::SetDisplayOptions(std::optional<Layout::ChartDisplayOptions> options) {
    if (options == m_options) return;
    const auto old = std::move(m_options);
    m_options = std::move(options);
    if (old && m_options) {
        // Each copy is the old options with one field taken from the new ones; if it then equals
        // the new options, that field was the only change. Going from text A to text B with the
        // same format, infoOnly has text B and matches, so only the info is laid out. If text and
        // format both change, neither copy matches and everything is laid out.
        Layout::ChartDisplayOptions infoOnly = *old;
        infoOnly.ChartInfoText = m_options->ChartInfoText;
        Layout::ChartDisplayOptions formatOnly = *old;
        formatOnly.CoordinateFormat = m_options->CoordinateFormat;
        if (*old != *m_options && infoOnly == *m_options) {
            MarkSceneDirty(ChartSceneSections::ChartInfo, LayerMask::ChartInfo, true);
            return;
        }
        if (*old != *m_options && formatOnly == *m_options) {
            MarkSceneDirty(ChartSceneSections::Wheel | ChartSceneSections::Bodies | ChartSceneSections::LatitudeLabels,
                           LayerMask::Wheel | LayerMask::Labels, false);
            return;
        }
    }
    // Reached when several fields changed, or when the options were set for the first time or
    // taken away.
    MarkSceneDirty(ChartSceneSections::All, LayerMask::All, false);
}

void ChartControl::SetDirectionDragHost(std::shared_ptr<Interaction::IDirectionDragHost> host) {
    if (host == m_directionHost) return;
    // The old host's handlers are removed before it is replaced. RefreshPinnedState then shows the
    // new host's direction, or clears the old one when the host is null.
    Unfollow();
    m_directionHost = std::move(host);
    if (m_directionHost) Follow(m_directionHost);
    RefreshPinnedState();
}

void ChartControl::SetHighlightedAspect(ChartAspectHighlightPtr highlight) {
    // Compared by object: the same aspect asked for again in a new object is highlighted again.
    if (highlight == m_highlightProperty) return;
    // The request is kept even after its highlight has timed out, so setting the same object again
    // does nothing.
    m_highlightProperty = std::move(highlight);
    ShowAspectHighlight(m_highlightProperty);
}

const Layout::AppearancePtr& ChartControl::EffectiveAppearance() const {
    return m_appearance ? m_appearance : Layout::ChartAppearance::Default();
}

const Layout::ChartDisplayOptions& ChartControl::EffectiveOptions() const {
    return m_options ? *m_options : Layout::ChartDisplayOptions::Default();
}

// m_window is set only while the control is attached, so scenes laid out before that use a ratio
// of 1. AttachToWindow marks everything stale to correct this.
double ChartControl::RenderScaling() const { return m_window ? m_window->devicePixelRatio() : 1.0; }

// --- Measure and arrange -------------------------------------------------------------------------

QSizeF ChartControl::MeasureOverride(QSizeF available) {
    const double w = std::isinf(available.width()) ? UnboundedSize : available.width();
    const double h = std::isinf(available.height()) ? UnboundedSize : available.height();
    return {w, h};
}

QSize ChartControl::sizeHint() const {
    const auto inf = std::numeric_limits<double>::infinity();
    // Both sides are unbounded here, so the hint is 400 by 400.
    return MeasureOverride({inf, inf}).toSize();
}

void ChartControl::RequestArrange() {
    update();
    // Several changes in a row share one event: new data followed by a new appearance posts once,
    // and the single layout covers the sections of both.
    if (m_arrangePosted) return;
    m_arrangePosted = true;
    QCoreApplication::postEvent(this, new QEvent(ArrangeEventType), Qt::HighEventPriority);
}

bool ChartControl::event(QEvent* event) {
    if (event->type() == ArrangeEventType) {
        // Cleared before arranging, so that a change made while arranging can post a new event.
        m_arrangePosted = false;
        Guarded(this, "arranging the chart", [&] { ArrangeOverride(size()); });
        return true;
    }
    return QWidget::event(event);
}

void ChartControl::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A resize is arranged at once. An arrange event that is still posted then finds nothing
    // pending unless something changed in between.
    Guarded(this, "arranging the chart", [&] { ArrangeOverride(size()); });
}

void ChartControl::ArrangeOverride(QSizeF size) {
    for (QWidget* layer : std::initializer_list<QWidget*>{m_wheelLayer, m_aspectLayer, m_labelLayer, m_bodyLayer,
                                                          m_infoLayer, m_dragLayer, m_hoverLayer}) {
        if (layer->geometry() != QRect(QPoint(0, 0), size.toSize())) layer->setGeometry(QRect(QPoint(0, 0), size.toSize()));
    }
    // No part of a scene of another size can be kept, so a resize replaces any narrower pending
    // set with everything. A drag holds positions in the old scene and is cancelled first.
    if (!m_scene || m_scene->Size() != size) {
        CancelBodyDrag();
        m_pendingSections = ChartSceneSections::All;
        m_pendingLayers = LayerMask::All;
    }
    if (m_pendingSections != ChartSceneSections::None) FlushScene(size.width(), size.height());
}

void ChartControl::MarkSceneDirty(ChartSceneSections sections, LayerMask layers, bool keepAspectDrag) {
    // The marks add up until the next flush: chords from one call and chart info from another are
    // laid out together.
    m_pendingSections = m_pendingSections | sections;
    m_pendingLayers = m_pendingLayers | layers;
    // The highlighted chord may not exist in the next scene, so the highlight ends now and its
    // label is cleared.
    if (EndAspectHighlight()) ApplyAspectEmphasis();
    UpdateHover(std::nullopt);
    // Only an aspect drag that has started and has its host can go on, and only if the caller
    // allows it. One that is armed but has not passed the threshold is cancelled, as is a drag of
    // another mode.
    if (!(keepAspectDrag && IsFollowingAspectDrag())) CancelBodyDrag();
    RequestArrange();
}

// Lays out now instead of waiting for the posted event, so that a hit test right after a change
// does not meet the old scene.
void ChartControl::FlushIfDirty() {
    if (m_pendingSections != ChartSceneSections::None) FlushScene(width(), height());
}

void ChartControl::FlushScene(double w, double h) {
    const ChartSceneSections sections = m_pendingSections;
    const LayerMask layers = m_pendingLayers;
    // The pending marks are cleared before the work starts. The calls below can reach a drag host,
    // and what it marks stale in turn must stay pending for the next flush.
    m_pendingSections = ChartSceneSections::None;
    m_pendingLayers = LayerMask::None;

    Layout::ScenePtr scene;
    // Without data, or with a side of zero, the scene stays null and the layers are given null.
    if (m_data && w > 0 && h > 0) {
        try {
            scene = m_engine.Layout(*m_data, EffectiveAppearance(), EffectiveOptions(), w, h, RenderScaling(), m_scene,
                                    sections);
        } catch (...) {
            // A chart the layout refuses (an aspect hit without its angle) shows nothing rather than
            // ending the program.
            LastResortHooks::ReportUnhandledException(std::current_exception());
            // A null scene also makes the next ArrangeOverride mark everything stale, so the
            // layout is then tried again in full.
            scene = nullptr;
        }
    }
    // This has to be compared before m_scene is replaced.
    const bool wheelKept = SameWheel(m_scene, scene);
    m_scene = scene;
    for (auto* layer : std::initializer_list<Rendering::ChartRenderLayer*>{
             m_wheelLayer, m_aspectLayer, m_labelLayer, m_bodyLayer, m_infoLayer, m_dragLayer, m_hoverLayer}) {
        // Layers that are not invalidated below get the scene too, so that none goes on holding
        // the replaced one.
        layer->SetScene(m_scene);
    }
    // A resize comes here without MarkSceneDirty, so a highlight can still stand. Its label is
    // built again from the chords of the new scene.
    if (m_highlighted) ApplyAspectEmphasis();
    UpdateHover(std::nullopt);
    // The drag was armed on the old scene. An aspect drag tries to move over to the new one; if
    // that fails, or there is no scene or data, it is cancelled.
    if (m_drag) {
        if (IsFollowingAspectDrag() && m_scene && m_data &&
            m_drag->TryFollow(m_scene, *m_data, EffectiveAppearance(), EffectiveOptions())) {
            ShowDragState();
        } else {
            CancelBodyDrag();
        }
    }
    // The pinned state is built from the scene and would otherwise keep the old positions.
    RefreshPinnedState();
    // The wheel is skipped when the new one draws the same, even if its layer was marked: a time
    // step that leaves the wheel alone repaints aspects, labels and bodies only.
    if (HasLayer(layers, LayerMask::Wheel) && !wheelKept) m_wheelLayer->Invalidate();
    if (HasLayer(layers, LayerMask::AspectLines)) m_aspectLayer->Invalidate();
    if (HasLayer(layers, LayerMask::Labels)) m_labelLayer->Invalidate();
    if (HasLayer(layers, LayerMask::Bodies)) m_bodyLayer->Invalidate();
    if (HasLayer(layers, LayerMask::ChartInfo)) m_infoLayer->Invalidate();
    update();
}

void ChartControl::paintEvent(QPaintEvent*) {
    Guarded(this, "drawing the chart background", [&] {
        // No event tells a widget that its pixel ratio changed: compare it on every paint.
        if (m_scene && m_scene->RenderScaling() != RenderScaling()) OnScalingChanged();
        QPainter painter(this);
        const auto& background = EffectiveAppearance()->ChartBackground;
        // A missing background fills nothing.
        if (background) painter.fillRect(rect(), background->PaintBrush());
    });
}

// --- Hover and highlight ---------------------------------------------------------------------------

std::optional<ChartEntity> ChartControl::HitAt(QPointF point) const {
    if (!m_scene) return std::nullopt;
    const Layout::EntityPtr hit = Layout::ChartHitTester::HitTest(*m_scene, point);
    if (!hit) return std::nullopt;
    // The entity is returned as a copy, so the caller can go on using it after a flush has
    // replaced the scene.
    return *hit;
}

void ChartControl::UpdateHover(const std::optional<ChartEntity>& entity) {
    // Moving within the same entity repaints nothing. During a drag the hover is already empty, so
    // clearing it again returns here and leaves the drag's hand cursor alone.
    if (entity == m_hovered) return;
    const std::optional<ChartEntity> old = std::move(m_hovered);
    m_hovered = entity;
    bool ended = false;
    // Pointing at something ends a timed highlight, so that the two do not compete for the
    // emphasis.
    if (m_hovered) ended = EndAspectHighlight();
    // The body layer is repainted only when a body gains or loses the hover. Moving from a body to
    // a chord meets this condition and the aspect one below.
    if (IsBody(old) || IsBody(m_hovered)) {
        m_bodyLayer->HoveredBody = IsBody(m_hovered) ? std::make_shared<const ChartEntity>(*m_hovered) : nullptr;
        m_bodyLayer->Invalidate();
    }
    if (IsAspect(old) || IsAspect(m_hovered) || ended) ApplyAspectEmphasis();
    if (IsBody(m_hovered) || IsAspect(m_hovered)) {
        setCursor(Qt::PointingHandCursor);
    } else {
        unsetCursor();
    }
}

void ChartControl::ApplyAspectEmphasis() {
    // A hovered aspect wins over the highlighted one. With neither, the pointer is null, and both
    // the emphasis and the label are cleared.
    Layout::EntityPtr emphasized =
        IsAspect(m_hovered) ? std::make_shared<const ChartEntity>(*m_hovered) : m_highlighted;
    m_aspectLayer->EmphasizedAspect = emphasized;
    m_aspectLayer->Invalidate();
    m_hoverLayer->HoverLabel = BuildChordLabel(emphasized);
    m_hoverLayer->Invalidate();
}

std::optional<Layout::ChordLabelElement> ChartControl::BuildChordLabel(const Layout::EntityPtr& entity) const {
    if (!entity || !m_scene || !m_scene->Chords()) return std::nullopt;
    const auto* aspect = std::get_if<AspectEntity>(entity.get());
    if (aspect == nullptr) return std::nullopt;
    for (const auto& chord : *m_scene->Chords()) {
        // A chord without a pen or an entity gets no label, so an aspect that has just such a
        // chord cannot be highlighted.
        if (!chord.Pen || !chord.Entity) continue;
        const auto* candidate = std::get_if<AspectEntity>(chord.Entity.get());
        // An entity from the scene matches by object. The one built by ShowAspectHighlight is a
        // new object and can match only by its hit.
        if (chord.Entity == entity || (candidate != nullptr && candidate->Hit == aspect->Hit)) {
            return Layout::ChartLayoutEngine::ChordLabel(chord, m_scene->Radius(), *EffectiveAppearance());
        }
    }
    return std::nullopt;
}

void ChartControl::ShowAspectHighlight(const ChartAspectHighlightPtr& highlight) {
    const bool ended = EndAspectHighlight();
    bool stored = false;
    if (highlight) {
        // The chord is looked up in the scene, so pending changes have to be laid out first.
        FlushIfDirty();
        auto entity = std::make_shared<const ChartEntity>(AspectEntity{highlight->Hit()});
        // The label serves as the test that the aspect has a chord in this scene. If there is
        // none, nothing is stored and no timer runs.
        if (BuildChordLabel(entity)) {
            m_highlighted = std::move(entity);
            if (!m_highlightTimer) m_highlightTimer = m_timers->CreateTimer();
            m_highlightTimer->Start(std::chrono::milliseconds(HighlightDurationMs), [this] {
                Guarded(this, "ending an aspect highlight", [&] { OnAspectHighlightElapsed(); });
            });
            stored = true;
        }
    }
    // Also needed when the new aspect was not found: the old highlight has ended and must
    // disappear from the layers.
    if (ended || stored) ApplyAspectEmphasis();
}

// Only clears the state and the timer. True means that a highlight was standing, and the caller
// then has to run ApplyAspectEmphasis to repaint.
bool ChartControl::EndAspectHighlight() {
    if (m_highlightTimer) m_highlightTimer->Stop();
    if (!m_highlighted) return false;
    m_highlighted = nullptr;
    return true;
}

void ChartControl::OnAspectHighlightElapsed() {
    if (EndAspectHighlight()) ApplyAspectEmphasis();
}

// --- Body drags ----------------------------------------------------------------------------------

bool ChartControl::IsFollowingAspectDrag() const {
    // The host is captured only once the drag has started, so an armed drag does not count as
    // following.
    return m_drag && m_drag->HasStarted && m_drag->BodyDragMode() == ChartBodyDragMode::AspectJump && m_capturedHost;
}

bool ChartControl::IsDraggable(ChartBodyDragMode mode, const BodyEntity& hit) const {
    // Natal points stand for a fixed moment and are never dragged.
    if (hit.Point.Group != ChartEngine::ChartPointGroup::Primary) return false;
    if (mode == ChartBodyDragMode::DirectionJump) {
        // A direction drag needs a host, and the host's roles decide which bodies may be dragged.
        return m_directionHost && m_directionHost->DirectionDragRoles().IsPromissor(hit.Point.Body.Nbr);
    }
    return !hit.Point.IsDiurnalAngle();
}

void ChartControl::mousePressEvent(QMouseEvent* event) {
    // An ignored press goes on to the parent widget. It is accepted only at the end, when a drag
    // has been armed.
    event->ignore();
    Guarded(this, "starting a body drag", [&] {
        if (!m_bodyDragEnabled || m_drag) return;
        // Only Control and Shift count, and exactly one of them has to be held: Control with Shift
        // equals neither and starts nothing, while Shift with Alt is still Shift.
        const auto modifiers = event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier);
        ChartBodyDragMode mode;
        if (modifiers == Qt::ControlModifier) {
            if (!m_aspectHost) return;
            mode = ChartBodyDragMode::AspectJump;
        } else if (modifiers == Qt::ShiftModifier) {
            mode = m_shiftDragMode;
        } else {
            return;
        }
        if (event->button() != Qt::LeftButton) return;
        // The press has to be tested against the current layout, because the drag is armed on the
        // same scene.
        FlushIfDirty();
        const auto hit = HitAt(event->position());
        if (!IsBody(hit)) return;
        const BodyEntity& body = std::get<BodyEntity>(*hit);
        if (!IsDraggable(mode, body) || !m_scene || !m_data) return;
        auto context = BodyDragContext::TryArm(mode, m_scene, *m_data, EffectiveAppearance(), EffectiveOptions(), body,
                                               event->position(), m_directionHost);
        if (!context) return;
        // The drag is only armed here. It starts in mouseMoveEvent once the pointer has crossed
        // the threshold, so a plain click moves nothing.
        m_drag = std::move(context);
        // This comes before setCursor, because clearing a hover resets the cursor.
        UpdateHover(std::nullopt);
        // The pinned state gives way to the drag; ClearBodyDrag builds it again.
        m_dragLayer->PinnedState.reset();
        m_dragLayer->Invalidate();
        setCursor(Qt::PointingHandCursor);
        event->accept();
    });
}

void ChartControl::mouseMoveEvent(QMouseEvent* event) {
    Guarded(this, "following the pointer", [&] {
        if (!m_drag) {
            FlushIfDirty();
            UpdateHover(HitAt(event->position()));
            return;
        }
        if (!m_drag->HasStarted) {
            if (!m_drag->CrossesThreshold(event->position())) return;
            m_drag->HasStarted = true;
            if (m_drag->BodyDragMode() == ChartBodyDragMode::AspectJump && m_aspectHost) {
                // The host is held for the whole drag, so that the calls that follow and the final
                // drop or cancel reach the host that was told of the beginning, even if
                // m_aspectHost is replaced meanwhile.
                m_capturedHost = m_aspectHost;
                m_lastRequest.reset();
                // Both subscriptions are made before BeginAspectDrag, so that an answer the host
                // gives during that call is not missed.
                m_targetsToken = m_capturedHost->AspectDragTargetsResolved().Subscribe(
                    [this](const Interaction::IAspectDragHost* sender, const Interaction::AspectDragJudgement& judgement) {
                        Guarded(this, "following an aspect drag", [&] { OnAspectDragTargetsResolved(sender, judgement); });
                    });
                m_courseToken = m_capturedHost->AspectDragCourseResolved().Subscribe(
                    [this](const Interaction::IAspectDragHost* sender, const Interaction::AspectDragCoursePtr& course) {
                        Guarded(this, "following an aspect drag", [&] { OnAspectDragCourseResolved(sender, course); });
                    });
                m_capturedHost->BeginAspectDrag(m_drag->DraggedEntity().Point);
                // The host may have ended the drag from inside its handlers.
                if (!m_drag) return;
            }
        }
        m_dragLayer->DragState = m_drag->Advance(event->position());
        m_dragLayer->Invalidate();
        event->accept();
        if (m_capturedHost && m_drag->BodyDragMode() == ChartBodyDragMode::AspectJump) {
            auto request = m_drag->BuildAspectDragRequest();
            // A move that leaves the request unchanged is not sent again. The last request was
            // reset at the start, so the first one goes out.
            if (request != m_lastRequest) {
                m_lastRequest = request;
                m_capturedHost->FollowAspectDrag(request);
            }
        }
    });
}

void ChartControl::mouseReleaseEvent(QMouseEvent* event) {
    event->ignore();
    Guarded(this, "dropping a body", [&] {
        if (!m_drag || event->button() != Qt::LeftButton) return;
        // The request, or the call that delivers it, is prepared while m_drag still exists;
        // ClearBodyDrag below destroys it.
        std::optional<Interaction::ChartBodyAspectDragRequest> aspectRequest;
        std::function<bool()> deliver;
        if (m_drag->HasStarted) {
            switch (m_drag->BodyDragMode()) {
            case ChartBodyDragMode::AspectJump:
                // A release that means no jump leaves the request empty, and the host is then told
                // to cancel.
                if (!m_drag->ReleasesToNoJump()) aspectRequest = m_drag->BuildAspectDragRequest();
                break;
            case ChartBodyDragMode::DirectionJump: {
                const auto request = m_drag->BuildDirectionDropRequest();
                const auto command = m_directionHost ? m_directionHost->DropDraggedPromissorCmd() : nullptr;
                if (request && command) {
                    // The request and the command are captured by value, because this runs after
                    // the drag has been cleared.
                    deliver = [request, command] {
                        if (!command->CanExecute(*request)) return false;
                        command->Execute(*request);
                        return true;
                    };
                }
                break;
            }
            // Any mode not named above is delivered like a transit drop.
            case ChartBodyDragMode::TransitJump:
            default: {
                const auto request = m_drag->BuildDropRequest();
                const auto command = m_bodyDropCommand;
                if (request && command) {
                    deliver = [request, command] {
                        if (!command->CanExecute(*request)) return false;
                        command->Execute(*request);
                        return true;
                    };
                }
                break;
            }
            }
        }
        // ClearBodyDrag resets the member, so the host is kept here for the call after it.
        const auto host = m_capturedHost;
        // The drag is cleared before the host or a command runs. New data they set then finds no
        // drag to cancel.
        ClearBodyDrag();
        if (host) {
            // A captured host is told either of the drop or of the cancel here, not both.
            if (aspectRequest) {
                TaskGuard::Detach(host->DropAspectDragAsync(*aspectRequest));
            } else {
                host->CancelAspectDrag();
            }
            event->accept();
            return;
        }
        // Without a started drag there is nothing to deliver, so a click goes on to the parent.
        // The same holds when the command cannot execute.
        if (deliver && deliver()) event->accept();
    });
}

void ChartControl::CancelBodyDrag() {
    if (!m_drag) return;
    // The host is copied and the drag cleared before the host is told. If its cancel changes the
    // data, the nested call finds no drag and returns, so the host is not cancelled twice.
    const auto host = m_capturedHost;
    ClearBodyDrag();
    if (host) host->CancelAspectDrag();
}

// Does not tell the host that the drag is over; the caller follows with the drop or the cancel.
void ChartControl::ClearBodyDrag() {
    if (m_capturedHost) {
        // The tokens belong to this host, so they are given back before the pointer is reset.
        m_capturedHost->AspectDragTargetsResolved().Unsubscribe(m_targetsToken);
        m_capturedHost->AspectDragCourseResolved().Unsubscribe(m_courseToken);
    }
    m_drag.reset();
    m_capturedHost.reset();
    m_lastRequest.reset();
    m_dragLayer->DragState.reset();
    unsetCursor();
    RefreshPinnedState();
    m_dragLayer->Invalidate();
}

void ChartControl::ShowDragState() {
    m_dragLayer->DragState = m_drag->BuildVisualState();
    m_dragLayer->Invalidate();
}

void ChartControl::OnAspectDragTargetsResolved(const Interaction::IAspectDragHost* sender,
                                               const Interaction::AspectDragJudgement& judgement) {
    // An answer is dropped when no aspect drag is being followed any more, or when it comes from a
    // host other than the captured one.
    if (!IsFollowingAspectDrag() || sender != m_capturedHost.get()) return;
    m_drag->AspectJudgement = judgement;
    ShowDragState();
}

void ChartControl::OnAspectDragCourseResolved(const Interaction::IAspectDragHost* sender,
                                              const Interaction::AspectDragCoursePtr& course) {
    if (!IsFollowingAspectDrag() || sender != m_capturedHost.get()) return;
    m_drag->AspectCourse = course;
    ShowDragState();
}

// --- Direction-drag host -------------------------------------------------------------------------

void ChartControl::Follow(const std::shared_ptr<Interaction::IDirectionDragHost>& host) {
    // There is one pair of tokens, so the host followed so far has to be let go before they are
    // overwritten.
    Unfollow();
    m_followedHost = host;
    m_previewToken = host->PreviewCompleted().Subscribe(
        [this] { Guarded(this, "following a direction preview", [&] { OnPreviewCompleted(); }); });
    m_propertyToken = host->PropertyChanged().Subscribe([this](const std::string& name) {
        Guarded(this, "following the directed chart", [&] { OnHostPropertyChanged(name); });
    });
}

void ChartControl::Unfollow() {
    // m_followedHost is kept apart from m_directionHost: a hidden control keeps its host but does
    // not follow it.
    if (!m_followedHost) return;
    m_followedHost->PreviewCompleted().Unsubscribe(m_previewToken);
    m_followedHost->PropertyChanged().Unsubscribe(m_propertyToken);
    m_followedHost.reset();
}

void ChartControl::OnHostPropertyChanged(const std::string& name) {
    // An empty name counts as a change of everything. Other properties do not trigger a rebuild of
    // the pinned state.
    if (name.empty() || name == "DisplayedDirection" || name == "OffersAspectPoints") RefreshPinnedState();
}

void ChartControl::OnPreviewCompleted() {
    // Only a started direction drag has something to update when a preview completes.
    if (!m_drag || !m_drag->HasStarted || m_drag->BodyDragMode() != ChartBodyDragMode::DirectionJump) return;
    // The text is forgotten first, so that the state built next does not repeat what was there
    // before the preview completed.
    m_drag->ForgetDirectionText();
    ShowDragState();
}

void ChartControl::RefreshPinnedState() {
    std::optional<Rendering::BodyDragVisualState> pinned;
    // If the host, the scene, the data or the displayed direction is missing, the state stays
    // empty and the assignment below clears what was pinned.
    if (m_directionHost && m_scene && m_data) {
        if (const auto direction = m_directionHost->DisplayedDirection()) {
            pinned = BodyDragContext::BuildPinnedState(m_scene, *m_data, EffectiveAppearance(), EffectiveOptions(),
                                                       *direction, m_directionHost->DirectionDragRoles(),
                                                       m_directionHost->OffersAspectPoints(),
                                                       m_directionHost->AspectSense());
        }
    }
    m_dragLayer->PinnedState = std::move(pinned);
    m_dragLayer->Invalidate();
}

// --- Context menu --------------------------------------------------------------------------------

void ChartControl::contextMenuEvent(QContextMenuEvent* event) {
    event->ignore();
    Guarded(this, "opening the chart's context menu", [&] {
        // During a drag the event is accepted without a menu, so that a parent does not open one
        // either.
        if (m_drag) {
            event->accept();
            return;
        }
        std::optional<ChartEntity> entity;
        QPoint globalPos = event->globalPos();
        // A request from the keyboard does not point at anything, so it applies to the entity
        // under the hover, if there is one.
        if (event->reason() == QContextMenuEvent::Keyboard) {
            entity = m_hovered;
        } else {
            FlushIfDirty();
            entity = HitAt(event->pos());
        }
        if (!entity) return;
        OpenEntityMenu(*entity, globalPos);
        // The event counts as handled only if a menu really opened; otherwise the parent may
        // answer it.
        if (m_menu && m_menu->isVisible()) event->accept();
    });
}

namespace {

// Fills the menu from the items and calls itself for nested ones. An item with a non-empty list
// becomes a submenu and its own command is not connected; an item with an empty list is treated as
// a plain entry.
void AddEntries(QMenu& menu, const std::vector<ChartEntityMenuItem>& items) {
    for (const auto& item : items) {
        if (item.IsSeparator) {
            menu.addSeparator();
            continue;
        }
        const QString header = QString::fromStdString(item.Header);
        if (item.Items && !item.Items->empty()) {
            QMenu* sub = menu.addMenu(header);
            sub->setEnabled(item.IsEnabled);
            Core::MenuItemStyles::AddClass(sub->menuAction(), Core::MenuItemStyles::ContextMenuItemClass);
            if (item.AutomationId) {
                sub->setObjectName(QString::fromStdString(*item.AutomationId));
                sub->menuAction()->setObjectName(QString::fromStdString(*item.AutomationId));
            }
            AddEntries(*sub, *item.Items);
            continue;
        }
        QAction* action = menu.addAction(header);
        action->setEnabled(item.IsEnabled);
        Core::MenuItemStyles::AddClass(action, Core::MenuItemStyles::ContextMenuItemClass);
        if (item.AutomationId) action->setObjectName(QString::fromStdString(*item.AutomationId));
        if (item.Command) {
            // The command and its parameter are copied, so the entry does not depend on the item
            // list, which can be replaced while the menu is open.
            auto command = item.Command;
            auto parameter = item.CommandParameter;
            QObject::connect(action, &QAction::triggered, action, [command, parameter] {
                try {
                    // Asked again at the click, because the answer may have changed since the menu
                    // was built.
                    if (command->CanExecute(parameter)) command->Execute(parameter);
                } catch (...) {
                    LastResortHooks::ReportUnhandledException(std::current_exception());
                }
            });
        }
    }
}

} // namespace

void ChartControl::OpenEntityMenu(const ChartEntity& entity, QPoint globalPos) {
    if (!m_menuRequestCommand || !m_menuRequestCommand->CanExecute(entity)) return;
    m_menuRequestCommand->Execute(entity);
    // The entries are read as soon as the command returns, so they have to be in place by then.
    // Without entries no menu opens.
    if (!m_menuItems || m_menuItems->empty()) return;
    // One menu is created at first use and refilled for each opening.
    if (!m_menu) {
        m_menu = new QMenu(this);
        m_menu->setObjectName("ChartEntityContextMenu");
    }
    m_menu->clear();
    // Submenus of an earlier opening are children of the menu; clear() leaves them behind.
    for (QMenu* stale : m_menu->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly)) stale->deleteLater();
    AddEntries(*m_menu, *m_menuItems);
    // popup() returns at once while the menu is open, which is why contextMenuEvent can check its
    // visibility right afterwards.
    m_menu->popup(globalPos);
}

// --- Attachment, scaling and losing the pointer ---------------------------------------------------

void ChartControl::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    Guarded(this, "attaching the chart", [&] { AttachToWindow(); });
}

void ChartControl::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    Guarded(this, "detaching the chart", [&] {
        // A hidden widget keeps no pointer capture.
        CancelBodyDrag();
        // The drag is cancelled before this, while the window and the direction host are still
        // attached.
        DetachFromWindow();
    });
}

void ChartControl::AttachToWindow() {
    QWidget* top = window();
    // The handle is null while the top-level widget has no native window; the ratio is then taken
    // as 1 and no screen change is followed.
    m_window = top ? top->windowHandle() : nullptr;
    if (m_window) {
        // The connection is kept so that DetachFromWindow can end it; the control may be shown in
        // another window next time.
        m_screenConnection = connect(m_window, &QWindow::screenChanged, this,
                                     [this] { Guarded(this, "following a screen change", [&] { OnScalingChanged(); }); });
    }
    if (m_directionHost) {
        // The host may already be followed since it was set, or may have been let go by a hide.
        // Either way one pair of subscriptions stands afterwards.
        Unfollow();
        Follow(m_directionHost);
    }
    // The pixel ratio may differ from the one of the last scene, so everything is laid out anew.
    MarkSceneDirty(ChartSceneSections::All, LayerMask::All, false);
}

void ChartControl::DetachFromWindow() {
    disconnect(m_screenConnection);
    m_window = nullptr;
    if (m_directionHost) Unfollow();
    // This also stops the highlight's timer, so that it does not fire on a hidden control.
    if (EndAspectHighlight()) ApplyAspectEmphasis();
}

// The pixel ratio is an input of the layout, so a new ratio needs a whole new scene and not just a
// repaint.
void ChartControl::OnScalingChanged() { MarkSceneDirty(ChartSceneSections::All, LayerMask::All, false); }

void ChartControl::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    // A context menu of our own takes the focus while it is open; that is no loss of the pointer.
    if (event->reason() == Qt::PopupFocusReason) return;
    Guarded(this, "cancelling a body drag", [&] { CancelBodyDrag(); });
}

void ChartControl::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The event comes for gaining and for losing activation; only the loss cancels the drag.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow()) {
        Guarded(this, "cancelling a body drag", [&] { CancelBodyDrag(); });
    }
}

void ChartControl::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    Guarded(this, "clearing the hover", [&] {
        // A drag may go on outside the control, and its hand cursor has to stay.
        if (!m_drag) UpdateHover(std::nullopt);
    });
}

void ChartControl::keyPressEvent(QKeyEvent* event) {
    // Escape is taken only while there is a drag, armed or started. Otherwise it goes on as usual,
    // for example to a dialog that closes on it.
    if (event->key() == Qt::Key_Escape && m_drag) {
        Guarded(this, "cancelling a body drag", [&] { CancelBodyDrag(); });
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace Lumo::Controls::Charts
