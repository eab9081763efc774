/*
 * Exercises property descriptors, which read and write a member of an object held in a QVariant,
 * together with the change events those writes raise. The accessor functions build descriptors
 * from Item's getters and setters, and the tests pass objects through them as raw or shared
 * pointers. A write goes from the descriptor through the setter to SetProperty, which raises the
 * events. Refused writes must therefore leave both the value and the event count untouched.
 */
#include "Common/Event.h"
#include "Common/ObservableQObject.h"
#include "Common/PropertyDescriptor.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

using namespace Lumo;

namespace {

class Item : public ObservableQObject {
public:
    std::optional<double> Orb() const { return m_orb; }
    void SetOrb(std::optional<double> v) { SetProperty(m_orb, v, "Orb"); }
    int MaxYears() const { return m_maxYears; }
    void SetMaxYears(int v) { SetProperty(m_maxYears, v, "MaxYears"); }
    Item* Selected() const { return m_selected; }
    void SetSelected(Item* v) { SetProperty(m_selected, v, "Selected"); }
    // Virtual so that a descriptor made from Item's getter still calls the override in a subclass.
    virtual bool IsTransiting() const { return false; }

private:
    std::optional<double> m_orb = 1.5;
    int m_maxYears = 100;
    Item* m_selected = nullptr;
};

class TransitItem : public Item {
public:
    bool IsTransiting() const override { return true; }
};

struct Plain {  // a class that is neither an Item nor observable
    int value = 1;
};

const PropertyDescriptorPtr& OrbProperty() {
    // A function-local static is built on the first call and kept, so callers get the same
    // descriptor object and may compare descriptors by pointer.
    static const auto d = MakeProperty<Item>("Orb", &Item::Orb, &Item::SetOrb);
    return d;
}
const PropertyDescriptorPtr& MaxYearsProperty() {
    static const auto d = MakeProperty<Item>("MaxYears", &Item::MaxYears, &Item::SetMaxYears);
    return d;
}
const PropertyDescriptorPtr& SelectedProperty() {
    static const auto d = MakeProperty<Item>("Selected", &Item::Selected, &Item::SetSelected);
    return d;
}
const PropertyDescriptorPtr& IsTransitingProperty() {
    // Without a setter argument the descriptor is read-only: CanSet is false and SetValue throws.
    static const auto d = MakeProperty<Item>("IsTransiting", &Item::IsTransiting);
    return d;
}

} // namespace

TEST(PropertyDescriptorTest, OneDescriptorPerPropertyKnowsItsNameTypeAndWhetherItCanWrite) {
    EXPECT_EQ(OrbProperty().get(), OrbProperty().get());
    EXPECT_EQ(OrbProperty()->Name(), "Orb");
    EXPECT_EQ(OrbProperty()->PropertyType(), QMetaType::fromType<std::optional<double>>());
    EXPECT_TRUE(OrbProperty()->CanSet());
    EXPECT_FALSE(IsTransitingProperty()->CanSet());
    Item item;
    try {
        IsTransitingProperty()->SetValue(QVariant::fromValue(&item), true);
        // Reached only if SetValue returned normally, so a missing exception fails the test
        // instead of passing unnoticed.
        FAIL();
    } catch (const NotSupportedException& e) {
        EXPECT_STREQ(e.what(), "Property IsTransiting doesn't have a setter");
    }
}

TEST(PropertyDescriptorTest, ReadsThroughTheVirtualPropertyOfASubclass) {
    TransitItem transit;
    Item natal;
    EXPECT_EQ(IsTransitingProperty()->GetValue(QVariant::fromValue(&transit)), QVariant(true));
    EXPECT_EQ(IsTransitingProperty()->GetValue(QVariant::fromValue(&natal)), QVariant(false));
    // The source may also be a shared_ptr to the object; the descriptor has to unwrap both forms.
    auto shared = std::make_shared<Item>();
    EXPECT_EQ(MaxYearsProperty()->GetValue(QVariant::fromValue(shared)), QVariant(100));
    Plain plain;
    // The pointer's type is checked before the getter runs. Without that, a Plain would be read as
    // if it were an Item.
    EXPECT_THROW(MaxYearsProperty()->GetValue(QVariant::fromValue(&plain)), InvalidCastException);
    EXPECT_THROW(MaxYearsProperty()->GetValue(QVariant(QString("text"))), InvalidCastException);
}

TEST(PropertyDescriptorTest, WritesConvertExactlyOrRefuseAndLeaveTheValue) {
    Item item, other;
    // The variant holds a pointer, so the cases work on one item and build on each other: the
    // first empties Orb, the second sets 3.0, and the two refused writes after it must leave 3.0
    // in place.
    const QVariant source = QVariant::fromValue(&item);
    struct Case {
        const char* name;
        PropertyDescriptorPtr property;
        QVariant value;
        // Cast and Null name the expected exception: a value of the wrong type, or an empty value
        // where the property cannot be empty.
        enum { Ok, Cast, Null } outcome;
    };
    // Conversion is by exact type, even where C++ would convert silently: the int 3 is refused for
    // an optional double, and the real 90.0 for an int although it has no fraction.
    const std::vector<Case> cases = {
        {"nothing empties an optional", OrbProperty(), QVariant(), Case::Ok},
        {"a real into an optional real", OrbProperty(), QVariant(3.0), Case::Ok},
        {"a text into an optional real", OrbProperty(), QVariant(QString("3")), Case::Cast},
        {"an int into an optional real", OrbProperty(), QVariant(3), Case::Cast},
        {"nothing into a whole number", MaxYearsProperty(), QVariant(), Case::Null},
        {"a real into a whole number", MaxYearsProperty(), QVariant(90.0), Case::Cast},
        {"a whole number", MaxYearsProperty(), QVariant(90), Case::Ok},
        {"a text into an object", SelectedProperty(), QVariant(QString("x")), Case::Cast},
        {"nothing into an object", SelectedProperty(), QVariant(), Case::Ok},
        {"an object", SelectedProperty(), QVariant::fromValue(&other), Case::Ok},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QVariant before = c.property->GetValue(source);
        int notifications = 0;
        // Declared after the counter its lambda refers to, so it is destroyed before the counter
        // at the end of each round.
        EventSubscription<std::string> counting(item.PropertyChanged(), [&](const std::string&) { ++notifications; });
        switch (c.outcome) {
        case Case::Ok:
            c.property->SetValue(source, c.value);
            // For the empty cases this also requires an empty optional or a null pointer to read
            // back as equal to an empty QVariant.
            EXPECT_EQ(c.property->GetValue(source), c.value);
            break;
        case Case::Cast:
            EXPECT_THROW(c.property->SetValue(source, c.value), InvalidCastException);
            EXPECT_EQ(c.property->GetValue(source), before);
            EXPECT_EQ(notifications, 0);
            break;
        case Case::Null:
            EXPECT_THROW(c.property->SetValue(source, c.value), NullReferenceException);
            EXPECT_EQ(c.property->GetValue(source), before);
            EXPECT_EQ(notifications, 0);
            break;
        }
    }
}

TEST(EventSubscriptionTest, ASubscriptionMayOutliveItsEvent) {
    EventSubscription<std::string> subscription;
    {
        Item item;
        // Declared outside the block, the subscription outlives the item and its event, and must
        // notice that by itself.
        subscription = EventSubscription<std::string>(item.PropertyChanged(), [](const std::string&) {});
        EXPECT_TRUE(subscription.IsActive());
    }
    EXPECT_FALSE(subscription.IsActive());
    subscription.Reset();  // the event is gone: nothing to touch
}

TEST(ObservableObjectTest, NotifiesChangingThenChangedWithTheExactNameOnlyOnAChange) {
    Item item;
    std::vector<std::string> heard;
    EventSubscription<std::string> changing(item.PropertyChanging(), [&](const std::string& n) { heard.push_back("changing " + n); });
    EventSubscription<std::string> changed(item.PropertyChanged(), [&](const std::string& n) { heard.push_back("changed " + n); });
    // 100 is the initial value of m_maxYears, so SetProperty has nothing to change and neither
    // event is raised.
    item.SetMaxYears(100);  // same value: nothing
    item.SetMaxYears(120);
    EXPECT_EQ(heard, (std::vector<std::string>{"changing MaxYears", "changed MaxYears"}));
}
