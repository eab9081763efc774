#pragma once
// The base of view models: a QObject (thread affinity, parent ownership, QPointer, signals for
// events of its own) whose properties notify exactly as every other observable object does
// (Common/ObservableObject.h): SetProperty(field, value, "ExactName"), RaisePropertyChanged(...).
// There is deliberately no second, Qt-signal channel for property changes: bindings, tests and the
// view model's own dirty tracking all listen to PropertyChanged(), so the two can never disagree.
//
// Usage:
//   class AspectSettingsViewModel : public Lumo::ObservableQObject {
//       Q_OBJECT
//   public:
//       const QString& WindowTitle() const { return m_title; }
//       void SetWindowTitle(QString v) { SetProperty(m_title, std::move(v), "WindowTitle"); }
//   };
// Live on the UI thread; services that raise from other threads go through UiThread::RunOnUIThread.
#include "Common/ObservableObject.h"

#include <QObject>

namespace Lumo {

class ObservableQObject : public QObject, public ObservableObject {
    Q_OBJECT
public:
    explicit ObservableQObject(QObject* parent = nullptr) : QObject(parent) {}
};

} // namespace Lumo
