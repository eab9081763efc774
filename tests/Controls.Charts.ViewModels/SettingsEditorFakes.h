/*
 * Stands in for the settings documents and the message boxes that the settings editors work with,
 * so that a test can steer both without disk or windows. The documents keep their content in the
 * in-memory base and add counters, failure switches and a gate that holds a save open. The dialogs
 * log each box in order and then answer from a preset value, or wait for the test. Gate and held
 * question both serve one call: the fake drops its copy before waiting, so the test must keep its
 * own to complete it.
 */
#pragma once
// Fakes of the settings editors' tests: documents whose saves and changes the test controls, and
// message boxes that record what they showed and answer what the test says.
#include "AppServices.SwissEph/ChartAspectSettingsService.h"
#include "Common/Exceptions.h"
#include "Common/TaskCompletionSource.h"
#include "MessageDialogs/IShowMessageDialogService.h"
#include "TestSupport/MemoryChartServices.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace SettingsEditorTesting {

namespace AS = Lumo::AppServices::SwissEph;
using Lumo::MessageDialogs::MessageDialogResponse;

// A document whose saves count, may fail and may be held open, and whose changes may fail.
template <class TDocument, class TInterface>
class ControlledDocument : public TestSupport::MemoryDocument<TDocument, TInterface> {
public:
    using Base = TestSupport::MemoryDocument<TDocument, TInterface>;
    using Base::Base;

    // Counts asynchronous saves that got through; a save that throws or still waits at the gate is
    // not counted.
    int Saves = 0;
    int SynchronousSaves = 0;
    bool FailSave = false;
    bool FailApply = false;
    std::optional<Lumo::TaskCompletionSource<void>> SaveGate;

    QCoro::Task<void> SaveAsync() override {
        if (SaveGate) {
            // The gate is taken out before the wait, so a second save started meanwhile runs
            // straight through instead of waiting on the same gate.
            auto gate = *SaveGate;
            SaveGate.reset();
            auto wait = gate.Task();
            co_await wait;
        }
        // Checked after the wait, so a test can still decide on failure while the save is held
        // open.
        if (FailSave) throw Lumo::IOException("The disk is full.");
        ++Saves;
    }
    void Save() override {
        if (FailSave) throw Lumo::IOException("The disk is full.");
        ++SynchronousSaves;
    }
    void Apply(std::function<void(TDocument&)> change) override {
        // Throws before the change runs, so a refused change leaves the document's content as it
        // was.
        if (FailApply) throw Lumo::InvalidOperationException("The document is locked.");
        Base::Apply(std::move(change));
    }
};

using ControlledChartSettings = ControlledDocument<AS::ChartSettings, AS::Interfaces::IChartSettingsService>;

class ControlledAspectSettings final
    : public ControlledDocument<std::vector<AS::AspectSetting>, AS::Interfaces::IChartAspectSettingsService> {
public:
    // Starts from the service's default aspects for the chart type, so editors find a filled list.
    explicit ControlledAspectSettings(AS::ChartType type)
        : ControlledDocument(AS::ChartAspectSettingsService::CreateDefaults(type)), m_type(type) {}
    AS::ChartType ChartType() const override { return m_type; }

private:
    AS::ChartType m_type;
};

class ControlledParallelSettings final
    : public ControlledDocument<AS::ParallelAspectSettings, AS::Interfaces::IParallelAspectSettingsService> {
public:
    explicit ControlledParallelSettings(AS::ChartType type) : m_type(type) {}
    AS::ChartType ChartType() const override { return m_type; }

private:
    AS::ChartType m_type;
};

struct ShownBox {
    QString Kind; // "error", "info", "yesno", "yesnocancel"
    QString Title;
    QString Message;
};

// Boxes close at once with the answer the test set, unless the test holds the next question open.
class RecordingDialogs final : public Lumo::MessageDialogs::IShowMessageDialogService {
public:
    std::vector<ShownBox> Shown;
    MessageDialogResponse YesNoAnswer = MessageDialogResponse::Yes;
    // Cancel by default, so a test that expects an editor to go on must set another answer.
    MessageDialogResponse YesNoCancelAnswer = MessageDialogResponse::Cancel;
    // When set, the next Yes/No/Cancel question waits for it.
    std::optional<Lumo::TaskCompletionSource<MessageDialogResponse>> HeldQuestion;

    QCoro::Task<void> ShowErrorDialogAsync(QString title, QString message, QWidget*) override {
        Shown.push_back({"error", title, message});
        co_return;
    }
    QCoro::Task<void> ShowInfoDialogAsync(QString title, QString message, QWidget*) override {
        Shown.push_back({"info", title, message});
        co_return;
    }
    QCoro::Task<MessageDialogResponse> ShowYesNoDialogAsync(QString title, QString message, QWidget*) override {
        Shown.push_back({"yesno", title, message});
        co_return YesNoAnswer;
    }
    QCoro::Task<MessageDialogResponse> ShowYesNoCancelDialogAsync(QString title, QString message, QWidget*) override {
        // Logged before any waiting, so a test can see that the question is open while its answer
        // is still held.
        Shown.push_back({"yesnocancel", title, message});
        if (HeldQuestion) {
            auto held = *HeldQuestion;
            HeldQuestion.reset();
            auto wait = held.Task();
            co_return co_await wait;
        }
        co_return YesNoCancelAnswer;
    }
    // Returns copies in the order shown; a kind that was not shown gives an empty list.
    std::vector<ShownBox> OfKind(const QString& kind) const {
        std::vector<ShownBox> boxes;
        for (const auto& box : Shown)
            if (box.Kind == kind) boxes.push_back(box);
        return boxes;
    }
};

} // namespace SettingsEditorTesting
