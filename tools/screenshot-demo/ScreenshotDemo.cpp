// orrivel-screenshot-demo [--light]
// A window in the application's look with a few controls bound to a small view model, so that
// tools/screenshot.sh has something real to photograph before the main window exists. Typing a
// name and pressing Enter updates the greeting; "Apply" is enabled only while the name is not
// empty; the check box flips the theme variant.
#include "App/Resources/AppTheme.h"
#include "Common/Command.h"
#include "Common/ObservableQObject.h"
#include "Common/PropertyDescriptor.h"
#include "PresentationServices/Binding/Binding.h"
#include "PresentationServices/Binding/CommandBinding.h"

#include <QApplication>
#include <QCheckBox>
#include <QFormLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QVBoxLayout>

#include <memory>

using namespace Lumo;
using namespace Lumo::PresentationServices;

namespace {

// The view model keeps a name, a greeting and a theme flag, and main binds widgets to them through
// the property descriptors below. An edited name enters through SetName, which rewrites the
// greeting and has the Apply command re-evaluated; Apply then writes the greeting itself. The
// theme flag changes no colours here: main listens for its notification and switches the theme.
// Both command lambdas capture this, so the command is usable only while the view model lives.
class DemoViewModel : public ObservableQObject {
public:
    DemoViewModel()
        : m_apply([this](const std::monostate&) { SetGreeting("Applied: " + m_name); },
                  [this](const std::monostate&) { return !m_name.isEmpty(); }) {}

    const QString& Name() const { return m_name; }
    void SetName(QString value) {
        // Trimming comes first, so "  Ann " is stored as "Ann" and a name of blanks counts as
        // empty. When SetProperty returns false, the greeting stays as it is, even if it currently
        // reads "Applied: Ann".
        if (!SetProperty(m_name, value.trimmed(), "Name")) return;
        SetGreeting(m_name.isEmpty() ? QString("Type a name and press Enter") : "Hello, " + m_name);
        // The command's predicate reads m_name, so this must follow the assignment; without it the
        // button would not be told to ask again.
        m_apply.NotifyCanExecuteChanged();
    }
    const QString& Greeting() const { return m_greeting; }
    bool IsDark() const { return m_dark; }
    void SetIsDark(bool value) { SetProperty(m_dark, value, "IsDark"); }
    ICommand<>& ApplyCmd() { return m_apply; }

private:
    void SetGreeting(QString value) { SetProperty(m_greeting, std::move(value), "Greeting"); }

    QString m_name;
    // Same text as SetName uses for an empty name, so the window starts in the state that clearing
    // the name returns to.
    QString m_greeting = "Type a name and press Enter";
    bool m_dark = true;
    RelayCommand<> m_apply;
};

const PropertyDescriptorPtr& NameProperty() {
    static const auto d = MakeProperty<DemoViewModel>("Name", &DemoViewModel::Name, &DemoViewModel::SetName);
    return d;
}
const PropertyDescriptorPtr& GreetingProperty() {
    // No setter is given, so this property can only feed a target, unlike the other two.
    static const auto d = MakeProperty<DemoViewModel>("Greeting", &DemoViewModel::Greeting);
    return d;
}
const PropertyDescriptorPtr& IsDarkProperty() {
    static const auto d = MakeProperty<DemoViewModel>("IsDark", &DemoViewModel::IsDark, &DemoViewModel::SetIsDark);
    return d;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const bool light = app.arguments().contains("--light");
    Orrivel::AppTheme look(light ? ThemeVariant::Light : ThemeVariant::Dark);
    DemoViewModel vm;
    // Set before the bindings and the theme subscription exist, so the flag already matches the
    // variant given to look.
    vm.SetIsDark(!light);

    QMainWindow window;
    window.setObjectName("ScreenshotDemoWindow");
    window.setWindowTitle("Orrivel (screenshot demo)");
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(24, 24, 24, 24);
    auto* greeting = new QLabel;
    greeting->setObjectName("GreetingText");
    layout->addWidget(greeting);
    auto* form = new QFormLayout;
    auto* name = new QLineEdit;
    name->setObjectName("NameTextBox");
    form->addRow("Name", name);
    auto* dark = new QCheckBox("Dark theme");
    dark->setObjectName("DarkThemeCheckBox");
    form->addRow("", dark);
    layout->addLayout(form);
    auto* apply = new QPushButton("Apply");
    apply->setObjectName("ApplyButton");
    layout->addWidget(apply, 0, Qt::AlignLeft);
    layout->addStretch();
    window.setCentralWidget(content);
    window.statusBar()->showMessage("Bindings: Name (two-way), Greeting (one-way), IsDark (two-way), Apply (command)");

    // Holds a plain pointer to vm. As vm is declared before window, it is destroyed after the
    // widgets bound to it.
    const QVariant source = QVariant::fromValue(&vm);
    Binding::Bind(BindingTarget::Property(greeting, "text"), source, {GreetingProperty()});
    BindingOptions twoWay;
    twoWay.Mode = BindingMode::TwoWay;
    // editingFinished fires on Enter or loss of focus, so half-typed names are not trimmed at each
    // keystroke.
    Binding::Bind(BindingTarget::Property(name, "text", SIGNAL(editingFinished())), source, {NameProperty()}, twoWay);
    Binding::Bind(BindingTarget::Property(dark, "checked"), source, {IsDarkProperty()}, twoWay);
    CommandBinding::Bind(apply, vm.ApplyCmd());
    EventSubscription<std::string> followTheme(vm.PropertyChanged(), [&](const std::string& property) {
        if (property == "IsDark") look.Theme().SetVariant(vm.IsDark() ? ThemeVariant::Dark : ThemeVariant::Light);
    });

    window.resize(991, 749);
    // Needs the size set above: rect().center() is (495, 374), so an available area of 1920 by
    // 1080 at the origin, centre (959, 539), puts the window at (464, 165). With no primary
    // screen, placement is left to the platform.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        window.move(screen->availableGeometry().center() - window.rect().center());
    window.show();
    return app.exec();
}
