/*
 * Checks how a status indicator reaches a new opacity: at once by default, or through an animation
 * when it carries the fading class. The fade is moved by setting its current time by hand, so the
 * expected values do not depend on the clock.
 */
#include "Controls.Core/StatusIndicator.h"

#include "PresentationServices/Styling/StyleClasses.h"

#include <QVariantAnimation>

#include <gtest/gtest.h>

using Lumo::Controls::Core::StatusIndicator;
namespace StyleClasses = Lumo::PresentationServices::StyleClasses;

TEST(StatusIndicator, WithoutTheClassTheOpacityChangesAtOnce) {
    StatusIndicator indicator;
    indicator.SetOpacity(0.25);
    EXPECT_EQ(indicator.Opacity(), 0.25);
    EXPECT_EQ(indicator.RunningFade(), nullptr);
    // A value above the range is held at the upper limit, so 7 reads back as 1.0.
    indicator.SetOpacity(7);
    EXPECT_EQ(indicator.Opacity(), 1.0);
}

TEST(StatusIndicator, WithTheClassAChangeFadesLinearlyOver300MsAndTurnsAroundFromWhereItIs) {
    StatusIndicator indicator;
    StyleClasses::Add(&indicator, StatusIndicator::FadingClass);
    indicator.SetOpacity(0.0);
    QVariantAnimation* out = indicator.RunningFade();
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->duration(), 300);
    EXPECT_EQ(out->easingCurve().type(), QEasingCurve::Linear);
    EXPECT_EQ(indicator.TargetOpacity(), 0.0);

    // Half-way through the fade out: half the opacity.
    out->setCurrentTime(150);
    EXPECT_NEAR(indicator.Opacity(), 0.5, 1e-9);

    // Set back during the fade: it reverses from the current value, again over 300 ms.
    indicator.SetOpacity(1.0);
    QVariantAnimation* back = indicator.RunningFade();
    ASSERT_NE(back, nullptr);
    EXPECT_NEAR(back->startValue().toDouble(), 0.5, 1e-9);
    EXPECT_EQ(back->endValue().toDouble(), 1.0);
    EXPECT_EQ(back->duration(), 300);
    // Half of the way from 0.5 to 1.0 is 0.5 + 0.5 * 0.5 = 0.75.
    back->setCurrentTime(150);
    EXPECT_NEAR(indicator.Opacity(), 0.75, 1e-9);
    back->setCurrentTime(300);
    EXPECT_EQ(indicator.Opacity(), 1.0);
}
