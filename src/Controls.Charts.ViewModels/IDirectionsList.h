#pragma once
// The directions list as the chart window's directions grid binds it.
#include "Common/Command.h"
#include "Common/ObservableObject.h"
#include "Common/PropertyDescriptor.h"
#include "Controls.Charts.ViewModels/DirectionRowCollection.h"

#include <QDate>

#include <memory>
#include <optional>
#include <vector>

namespace Lumo::Controls::Charts::ViewModels {

// The parameter of the remove and copy commands: the grid's selected rows (none: the selected row).
using DirectionRowsParameter = std::optional<std::vector<DirectionRowPtr>>;
using DirectionRowCommand = RelayCommand<DirectionRowPtr>;

class IDirectionsList : public virtual INotifyPropertyChanged {
public:
    virtual const DirectionRowCollection& Rows() const = 0;
    virtual const DirectionRowPtr& SelectedRow() const = 0;
    // Setting the row already selected does nothing.
    virtual void SetSelectedRow(DirectionRowPtr row) = 0;
    // The date the nearest-direction command searches from.
    virtual const std::optional<QDate>& SearchDate() const = 0;
    virtual void SetSearchDate(std::optional<QDate> value) = 0;
    // The owner's command that moves the chart to a row's perfection, or none.
    virtual const std::shared_ptr<DirectionRowCommand>& GoToDirectionCmd() const = 0;
    // True when the list has a clipboard; fixed for the list's life.
    virtual bool IsCopyAvailable() const = 0;
    virtual const std::shared_ptr<RelayCommand<>>& CalculateDirectionsCmd() const = 0;
    virtual const std::shared_ptr<RelayCommand<DirectionRowsParameter>>& RemoveDirectionsCmd() const = 0;
    virtual const std::shared_ptr<RelayCommand<>>& ClearDirectionsCmd() const = 0;
    virtual const std::shared_ptr<AsyncCommand<DirectionRowsParameter>>& CopyDirectionsCmd() const = 0;
    virtual const std::shared_ptr<RelayCommand<>>& FindNearestDirectionCmd() const = 0;

    // Binding descriptors of the chart window's directions area, each named as its property. Rows
    // is handed over as a pointer to the list's own collection.
    static const PropertyDescriptorPtr& RowsProperty();
    static const PropertyDescriptorPtr& SelectedRowProperty();
    static const PropertyDescriptorPtr& SearchDateProperty();
    static const PropertyDescriptorPtr& GoToDirectionCmdProperty();
    static const PropertyDescriptorPtr& IsCopyAvailableProperty();
    static const PropertyDescriptorPtr& CalculateDirectionsCmdProperty();
    static const PropertyDescriptorPtr& RemoveDirectionsCmdProperty();
    static const PropertyDescriptorPtr& ClearDirectionsCmdProperty();
    static const PropertyDescriptorPtr& CopyDirectionsCmdProperty();
    static const PropertyDescriptorPtr& FindNearestDirectionCmdProperty();

protected:
    IDirectionsList() = default;
};

} // namespace Lumo::Controls::Charts::ViewModels
