/*
 * Checks a keyed store of QVariant values by filling local ResourceDictionary objects and reading
 * them back. TryGetResource takes the theme variant with every call, because the dictionary itself
 * holds no current variant, and it returns an optional that is empty for an unknown key. The tests
 * pin down refusal of duplicates, key order, building on first lookup, and the search order across
 * nested dictionaries.
 */
#include "PresentationServices/Theming/ResourceDictionary.h"

#include "Common/Exceptions.h"

#include <QPainterPath>

#include <gtest/gtest.h>

#include <memory>

using namespace Lumo::PresentationServices;

namespace {

std::shared_ptr<ResourceDictionary> DictionaryWith(const QString& key, const QVariant& value) {
    auto d = std::make_shared<ResourceDictionary>();
    d->Add(key, value);
    return d;
}

} // namespace

TEST(ResourceDictionaryTest, AddingAKeyTwiceIsRefusedAndKeepsTheFirstValue) {
    ResourceDictionary d;
    d.Add("Height", 24.0);
    EXPECT_THROW(d.Add("Height", 30.0), Lumo::ArgumentException);
    EXPECT_THROW(d.AddDeferred("Height", [] { return QVariant(1.0); }), Lumo::ArgumentException);
    EXPECT_THROW(d.Add("", 1.0), Lumo::ArgumentException);
    EXPECT_EQ(d.TryGetResource("Height", ThemeVariant::Light)->toDouble(), 24.0);
    EXPECT_EQ(d.Count(), 1);
}

TEST(ResourceDictionaryTest, KeysKeepTheirInsertionOrder) {
    ResourceDictionary d;
    d.Add("b", 1);
    d.AddDeferred("a", [] { return QVariant(2); });
    d.Add("c", 3);
    EXPECT_EQ(d.Keys(), (QStringList{"b", "a", "c"}));
}

TEST(ResourceDictionaryTest, DeferredValueIsBuiltOnFirstLookupOnlyAndTheSameObjectIsReturned) {
    ResourceDictionary d;
    int builds = 0;
    // The lambda captures builds by reference, so the counter shows when the factory runs and not
    // just what it returns.
    d.AddDeferred("Chevron", [&builds] {
        ++builds;
        QPainterPath path;
        path.addRect(0, 0, 10, 20);
        return QVariant::fromValue(std::make_shared<const QPainterPath>(path));
    });
    EXPECT_FALSE(d.IsBuilt("Chevron"));
    EXPECT_EQ(builds, 0);
    // The two lookups name different variants on purpose: an own entry is built once and shared by
    // both, so builds stays at 1.
    auto first = d.TryGetResource("Chevron", ThemeVariant::Dark)->value<std::shared_ptr<const QPainterPath>>();
    auto second = d.TryGetResource("Chevron", ThemeVariant::Light)->value<std::shared_ptr<const QPainterPath>>();
    EXPECT_EQ(builds, 1);
    EXPECT_TRUE(d.IsBuilt("Chevron"));
    ASSERT_TRUE(first);
    EXPECT_EQ(first.get(), second.get());
    EXPECT_EQ(first->boundingRect(), QRectF(0, 0, 10, 20));
}

TEST(ResourceDictionaryTest, OwnEntriesComeBeforeTheVariantDictionaryWhichComesBeforeMergedOnes) {
    ResourceDictionary d;
    d.Add("Own", "own");
    d.SetThemeDictionary(ThemeVariant::Light, DictionaryWith("Own", "light"));
    // ThemeDictionary gives access to the dictionary set one line earlier, so "Shade" joins "Own"
    // in the light one.
    d.ThemeDictionary(ThemeVariant::Light)->Add("Shade", "light");
    d.SetThemeDictionary(ThemeVariant::Dark, DictionaryWith("Shade", "dark"));
    d.AddMergedDictionary(DictionaryWith("Shade", "merged"));
    auto older = DictionaryWith("Merged", "older");
    d.AddMergedDictionary(older);
    d.AddMergedDictionary(DictionaryWith("Merged", "newer"));

    EXPECT_EQ(d.TryGetResource("Own", ThemeVariant::Light)->toString(), "own");
    EXPECT_EQ(d.TryGetResource("Shade", ThemeVariant::Light)->toString(), "light");
    EXPECT_EQ(d.TryGetResource("Shade", ThemeVariant::Dark)->toString(), "dark");
    // Among merged dictionaries the one added last wins.
    EXPECT_EQ(d.TryGetResource("Merged", ThemeVariant::Dark)->toString(), "newer");
    EXPECT_FALSE(d.TryGetResource("Missing", ThemeVariant::Dark).has_value());
    // ContainsKey looks at own entries only, although a lookup of "Shade" succeeds.
    EXPECT_FALSE(d.ContainsKey("Shade"));
}
