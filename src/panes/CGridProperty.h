#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

enum class EGridKind { Group, Bool, Text, Integer, Font, Colour, File, Folder };

// A font as the grid shows and edits it.
struct SGridFont {
    std::string face;
    int nPointSize = 9;
    int nWeight = 400;
    bool bItalic = false;
    bool operator==(const SGridFont&) const = default;
};

// 0xRRGGBB.
using GridColour = std::uint32_t;
constexpr GridColour MakeGridColour(int r, int g, int b)
{
    return GridColour((r & 0xFF) << 16 | (g & 0xFF) << 8 | (b & 0xFF));
}

using GridValue = std::variant<std::monostate, bool, long, std::string, SGridFont, GridColour>;

// One row of the property grid: a group (possibly a value list, whose own row shows its
// items' values) or a property of one kind with its value, the value it started with (a
// different value is shown as modified), its description and the rules its value keeps.
class CGridProperty {
public:
    static std::unique_ptr<CGridProperty> Group(std::string name, bool bValueList = false);
    static std::unique_ptr<CGridProperty> Bool(std::string name, bool value, std::string description);
    // Free text, or, with options, one of a list; bAllowEdit false admits only the options.
    static std::unique_ptr<CGridProperty> Text(std::string name, std::string value, std::string description,
                                               std::vector<std::string> options = {}, bool bAllowEdit = true);
    static std::unique_ptr<CGridProperty> Integer(std::string name, long value, std::string description,
                                                  long nMin, long nMax);
    static std::unique_ptr<CGridProperty> Font(std::string name, SGridFont value, std::string description);
    // automatic: the colour the "Default" button chooses.
    static std::unique_ptr<CGridProperty> Colour(std::string name, GridColour value, std::string description,
                                                 GridColour automatic);
    // filter in the Windows form ("Name(*.x)|*.x|...||"); defaultExt without the dot.
    static std::unique_ptr<CGridProperty> File(std::string name, std::string value, std::string description,
                                               std::string filter, std::string defaultExt);
    static std::unique_ptr<CGridProperty> Folder(std::string name, std::string value, std::string description);

    CGridProperty& AddSubItem(std::unique_ptr<CGridProperty> item);

    EGridKind Kind() const { return m_kind; }
    bool IsGroup() const { return m_kind == EGridKind::Group; }
    bool IsValueList() const { return m_bValueList; }
    const std::string& Name() const { return m_name; }
    const std::string& Description() const { return m_description; }
    const GridValue& Value() const { return m_value; }
    const std::vector<std::string>& Options() const { return m_options; }
    bool AllowEdit() const { return m_bAllowEdit; }
    long Min() const { return m_nMin; }
    long Max() const { return m_nMax; }
    GridColour AutomaticColour() const { return m_automatic; }
    const std::string& Filter() const { return m_filter; }
    const std::string& DefaultExt() const { return m_defaultExt; }
    CGridProperty* Parent() const { return m_pParent; }
    const std::vector<std::unique_ptr<CGridProperty>>& SubItems() const { return m_subItems; }

    bool IsEnabled() const { return m_bEnabled; }
    void Enable(bool bEnable) { m_bEnabled = bEnable; }
    bool IsExpanded() const { return m_bExpanded; }
    void Expand(bool bExpand) { m_bExpanded = bExpand; }
    // Whether the user may change the value: enabled, and not a plain group.
    bool IsEditable() const { return m_bEnabled && (!IsGroup() || m_bValueList); }

    // The value as the grid shows it; a value list joins its items' values with ", ".
    std::string FormatValue() const;
    // Stores a value of this property's kind that keeps its rules (range, option list);
    // false leaves the value as it was.
    bool SetValue(const GridValue& value);
    // The same from typed text: "True"/"False", a whole number, one of the options, or
    // for a value list one text per item separated by commas (all or nothing).
    bool SetValueText(std::string_view text);
    // Different from the value it started with; a value list when any item is.
    bool IsModified() const;

private:
    CGridProperty(EGridKind kind, std::string name, GridValue value, std::string description);
    bool Accepts(const GridValue& value) const;

    EGridKind m_kind;
    std::string m_name;
    GridValue m_value;
    GridValue m_original;
    std::string m_description;
    std::vector<std::string> m_options;
    bool m_bAllowEdit = true;
    bool m_bValueList = false;
    long m_nMin = 0;
    long m_nMax = 0;
    GridColour m_automatic = 0;
    std::string m_filter;
    std::string m_defaultExt;
    bool m_bEnabled = true;
    bool m_bExpanded = true;
    CGridProperty* m_pParent = nullptr;
    std::vector<std::unique_ptr<CGridProperty>> m_subItems;
};
