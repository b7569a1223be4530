/*
 * Builds the rows of a property grid and guards changes to their values. The factories pair a kind
 * with the matching GridValue alternative and fill in the rules for that kind, such as a range or
 * an option list. Typed text enters through SetValueText, which parses it and hands the result to
 * SetValue; that stores it only if the row is enabled and Accepts agrees. A value list holds no
 * value itself: formatting, parsing and the modified check all go to its sub-items.
 */
#include "panes/CGridProperty.h"

#include <algorithm>
#include <charconv>

namespace {

// Strips spaces and tabs only. The result is a view into the caller's characters and must not
// outlive them.
std::string_view Trim(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// Yields one part more than there are commas, so empty text gives one empty part and "250, " gives
// "250" and an empty part.
std::vector<std::string_view> SplitCommas(std::string_view text)
{
    std::vector<std::string_view> parts;
    for (;;) {
        const auto comma = text.find(',');
        parts.push_back(Trim(text.substr(0, comma)));
        if (comma == std::string_view::npos)
            return parts;
        text.remove_prefix(comma + 1);
    }
}

} // namespace

// The value is copied into m_value before it is moved into m_original. This relies on m_value
// being declared first, since members are initialised in declaration order.
CGridProperty::CGridProperty(EGridKind kind, std::string name, GridValue value, std::string description)
    : m_kind(kind), m_name(std::move(name)), m_value(value), m_original(std::move(value)),
      m_description(std::move(description))
{
}

std::unique_ptr<CGridProperty> CGridProperty::Group(std::string name, bool bValueList)
{
    // The constructor is private, so std::make_unique could not call it.
    std::unique_ptr<CGridProperty> p(new CGridProperty(EGridKind::Group, std::move(name), {}, {}));
    p->m_bValueList = bValueList;
    return p;
}

std::unique_ptr<CGridProperty> CGridProperty::Bool(std::string name, bool value, std::string description)
{
    return std::unique_ptr<CGridProperty>(
        new CGridProperty(EGridKind::Bool, std::move(name), value, std::move(description)));
}

std::unique_ptr<CGridProperty> CGridProperty::Text(std::string name, std::string value, std::string description,
                                                   std::vector<std::string> options, bool bAllowEdit)
{
    std::unique_ptr<CGridProperty> p(
        new CGridProperty(EGridKind::Text, std::move(name), std::move(value), std::move(description)));
    p->m_options = std::move(options);
    p->m_bAllowEdit = bAllowEdit;
    return p;
}

std::unique_ptr<CGridProperty> CGridProperty::Integer(std::string name, long value, std::string description,
                                                      long nMin, long nMax)
{
    std::unique_ptr<CGridProperty> p(
        new CGridProperty(EGridKind::Integer, std::move(name), value, std::move(description)));
    p->m_nMin = nMin;
    p->m_nMax = nMax;
    return p;
}

std::unique_ptr<CGridProperty> CGridProperty::Font(std::string name, SGridFont value, std::string description)
{
    return std::unique_ptr<CGridProperty>(
        new CGridProperty(EGridKind::Font, std::move(name), std::move(value), std::move(description)));
}

std::unique_ptr<CGridProperty> CGridProperty::Colour(std::string name, GridColour value, std::string description,
                                                     GridColour automatic)
{
    std::unique_ptr<CGridProperty> p(
        new CGridProperty(EGridKind::Colour, std::move(name), value, std::move(description)));
    p->m_automatic = automatic;
    return p;
}

std::unique_ptr<CGridProperty> CGridProperty::File(std::string name, std::string value, std::string description,
                                                   std::string filter, std::string defaultExt)
{
    std::unique_ptr<CGridProperty> p(
        new CGridProperty(EGridKind::File, std::move(name), std::move(value), std::move(description)));
    p->m_filter = std::move(filter);
    p->m_defaultExt = std::move(defaultExt);
    return p;
}

std::unique_ptr<CGridProperty> CGridProperty::Folder(std::string name, std::string value, std::string description)
{
    return std::unique_ptr<CGridProperty>(
        new CGridProperty(EGridKind::Folder, std::move(name), std::move(value), std::move(description)));
}

CGridProperty& CGridProperty::AddSubItem(std::unique_ptr<CGridProperty> item)
{
    // The parent link is a plain pointer, so a parent must stay at its address while its items
    // live. Items are held by pointer, so the returned reference survives later additions.
    item->m_pParent = this;
    m_subItems.push_back(std::move(item));
    return *m_subItems.back();
}

std::string CGridProperty::FormatValue() const
{
    if (IsGroup()) {
        if (!m_bValueList)
            return {};
        std::string text;
        // Items of 250 and 150 give "250, 150", a form SetValueText can split again.
        for (const auto& item : m_subItems)
            text += (text.empty() ? "" : ", ") + item->FormatValue();
        return text;
    }
    // One overload per alternative of GridValue gives an exact match for each, so a bool is not
    // printed as a number.
    struct {
        std::string operator()(std::monostate) const { return {}; }
        std::string operator()(bool b) const { return b ? "True" : "False"; }
        std::string operator()(long n) const { return std::to_string(n); }
        std::string operator()(const std::string& s) const { return s; }
        std::string operator()(const SGridFont& f) const
        {
            // Weight and italics are not shown, yet they count in IsModified: two fonts can read
            // "Arial(9)" and still differ.
            return f.face + "(" + std::to_string(f.nPointSize) + ")";
        }
        std::string operator()(GridColour c) const
        {
            // The shift binds tighter than the mask: 0xD2C0FE gives 0xD2, 0xC0 and 0xFE, shown as
            // "210, 192, 254".
            return std::to_string(c >> 16 & 0xFF) + ", " + std::to_string(c >> 8 & 0xFF) + ", " +
                   std::to_string(c & 0xFF);
        }
    } format;
    return std::visit(format, m_value);
}

bool CGridProperty::Accepts(const GridValue& value) const
{
    // Comparing the alternatives first keeps the std::get calls below from throwing.
    if (value.index() != m_value.index() || IsGroup())
        return false;
    if (m_kind == EGridKind::Integer) {
        const long n = std::get<long>(value);
        return n >= m_nMin && n <= m_nMax;
    }
    // The match is exact, including case. When editing is allowed, the options restrict nothing.
    if (m_kind == EGridKind::Text && !m_bAllowEdit)
        return std::find(m_options.begin(), m_options.end(), std::get<std::string>(value)) != m_options.end();
    if (m_kind == EGridKind::Font)
        return !std::get<SGridFont>(value).face.empty() && std::get<SGridFont>(value).nPointSize > 0;
    return true;
}

bool CGridProperty::SetValue(const GridValue& value)
{
    if (!m_bEnabled || !Accepts(value))
        return false;
    m_value = value;
    return true;
}

bool CGridProperty::SetValueText(std::string_view text)
{
    if (!m_bEnabled)
        return false;
    switch (m_kind) {
    case EGridKind::Group: {
        if (!m_bValueList)
            return false;
        // The number of parts must equal the number of items; missing parts are not filled in from
        // the old values.
        const auto parts = SplitCommas(text);
        if (parts.size() != m_subItems.size())
            return false;
        // Every item must take its part before any changes.
        std::vector<GridValue> old;
        // An early part may be stored before a later one is refused. With ranges 50 to 300 and 50
        // to 200, "200, 999" first stores 200, then fails on 999, and the first item gets its old
        // value back.
        for (const auto& item : m_subItems)
            old.push_back(item->m_value);
        for (size_t i = 0; i < parts.size(); ++i)
            if (!m_subItems[i]->SetValueText(parts[i])) {
                // The old values go straight into m_value, without the checks of SetValue. Item i
                // refused its part, so the loop stops before it.
                for (size_t j = 0; j < i; ++j)
                    m_subItems[j]->m_value = old[j];
                return false;
            }
        return true;
    }
    case EGridKind::Bool: {
        const std::string_view t = Trim(text);
        if (t == "True")
            return SetValue(true);
        if (t == "False")
            return SetValue(false);
        return false;
    }
    case EGridKind::Integer: {
        std::string_view t = Trim(text);
        // std::from_chars accepts a leading minus but not a plus.
        if (!t.empty() && t.front() == '+')
            t.remove_prefix(1);
        long n = 0;
        const auto [end, error] = std::from_chars(t.data(), t.data() + t.size(), n);
        // Parsing stops at the first character that does not fit, so "12a" yields 12 with end
        // short of the text's end and is refused. A number too large for long is reported through
        // error.
        if (t.empty() || error != std::errc() || end != t.data() + t.size())
            return false;
        return SetValue(n);
    }
    case EGridKind::Text:
    case EGridKind::File:
    case EGridKind::Folder:
        // Unlike the kinds above, the text is kept with its surrounding blanks, except within a
        // value list, where SplitCommas has already trimmed it.
        return SetValue(std::string(text));
    case EGridKind::Font:
    case EGridKind::Colour:
        return false; // chosen in their dialogs only
    }
    return false;
}

bool CGridProperty::IsModified() const
{
    // A group's own value and original are both empty and never differ, so a value list must ask
    // its items. A plain group therefore reports unmodified even when an item below it has
    // changed.
    if (m_bValueList)
        return std::any_of(m_subItems.begin(), m_subItems.end(), [](const auto& item) { return item->IsModified(); });
    return m_value != m_original;
}
