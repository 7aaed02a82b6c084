#pragma once

#include <nlohmann/json.hpp>

#include "engine/ui/JsonEnum.h"

#include "engine/ui/LayoutGroup.h"

namespace rp {

// Children in cells of CellSize, filling rows (StartAxis Horizontal) or columns first from the
// start corner; the column (or row) count is fixed or as many as fit.
class GridLayoutGroup : public LayoutGroup {
public:
    enum class Corner : uint8_t { UpperLeft, UpperRight, LowerLeft, LowerRight };
    enum class Axis : uint8_t { Horizontal, Vertical };
    enum class ConstraintKind : uint8_t { Flexible, FixedColumnCount, FixedRowCount };

    Vector2 CellSize{100, 100};
    Vector2 Spacing{0, 0};
    Corner StartCorner = Corner::UpperLeft;
    Axis StartAxis = Axis::Horizontal;
    ConstraintKind Constraint = ConstraintKind::Flexible;
    int ConstraintCount = 2;

    Vector2 PreferredSize() const override;
    void Arrange(const Rect& ownRect) override;
    // Columns and rows for `count` children in a rect `width` wide.
    void GridShape(int count, float width, float height, int& columns, int& rows) const;
};

RP_JSON_ENUM(GridLayoutGroup::Corner, {{GridLayoutGroup::Corner::UpperLeft, "UpperLeft"},
                                       {GridLayoutGroup::Corner::UpperRight, "UpperRight"},
                                       {GridLayoutGroup::Corner::LowerLeft, "LowerLeft"},
                                       {GridLayoutGroup::Corner::LowerRight, "LowerRight"}})
RP_JSON_ENUM(GridLayoutGroup::Axis,
             {{GridLayoutGroup::Axis::Horizontal, "Horizontal"}, {GridLayoutGroup::Axis::Vertical, "Vertical"}})
RP_JSON_ENUM(GridLayoutGroup::ConstraintKind, {{GridLayoutGroup::ConstraintKind::Flexible, "Flexible"},
                                               {GridLayoutGroup::ConstraintKind::FixedColumnCount, "FixedColumnCount"},
                                               {GridLayoutGroup::ConstraintKind::FixedRowCount, "FixedRowCount"}})

} // namespace rp
