/*
 * Fills a grid with fixed demonstration rows that between them use each kind of property. Each
 * top-level group is built completely and then moved into the grid, so its local pointer is empty
 * afterwards and changes to the group must come before AddProperty.
 */
#include "panes/SampleProperties.h"

void FillSampleProperties(CPropertyGridModel& grid, const SSampleSystem& system)
{
    using P = CGridProperty;

    auto appearance = P::Group("Appearance");
    appearance->AddSubItem(P::Bool("3D Look", false,
                                   "Specifies the window's font will be non-bold and controls will have a 3D border"));
    // The final false limits the value to the four options.
    appearance->AddSubItem(P::Text("Border", "Dialog Frame", "One of: None, Thin, Resizable, or Dialog Frame",
                                   {"None", "Thin", "Resizable", "Dialog Frame"}, false));
    appearance->AddSubItem(P::Text("Caption", "About", "Specifies the text that will be displayed in the window's title bar"));
    grid.AddProperty(std::move(appearance));

    // As a value list, this group shows "250, 150" in its own row and can be edited there.
    auto size = P::Group("Window Size", true);
    size->AddSubItem(P::Integer("Height", 250, "Specifies the window's height", 50, 300));
    size->AddSubItem(P::Integer("Width", 150, "Specifies the window's width", 50, 200));
    grid.AddProperty(std::move(size));

    auto font = P::Group("Font");
    // Copied so that size, weight and italics stay those of the system font.
    SGridFont arial = system.defaultGuiFont;
    arial.face = "Arial";
    font->AddSubItem(P::Font("Font", arial, "Specifies the default font for the window"));
    font->AddSubItem(P::Bool("Use System Font", true, "Specifies that the window uses MS Shell Dlg font"));
    grid.AddProperty(std::move(font));

    auto misc = P::Group("Misc");
    // AddSubItem returns the stored item, which allows it to be disabled in place.
    misc->AddSubItem(P::Text("(Name)", "Application", {})).Enable(false);
    misc->AddSubItem(P::Colour("Window Color", MakeGridColour(210, 192, 254), "Specifies the default window color",
                               system.buttonFace));
    misc->AddSubItem(P::File("Icon", {}, "Specifies the window icon", kIconFileFilter, "ico"));
    misc->AddSubItem(P::Folder("Folder", system.startFolder, {}));
    grid.AddProperty(std::move(misc));

    auto hierarchy = P::Group("Hierarchy");
    // These references stay valid when the hierarchy is moved, since only the owning pointers
    // change hands.
    auto& first = hierarchy->AddSubItem(P::Group("First sub-level"));
    auto& second = first.AddSubItem(P::Group("Second sub-level"));
    for (const char* n : {"1", "2", "3"})
        second.AddSubItem(P::Text(std::string("Item ") + n, std::string("Value ") + n, "This is a description"));
    // Only the outer group is collapsed; the two inside keep their default and are open once it is
    // expanded.
    hierarchy->Expand(false);
    grid.AddProperty(std::move(hierarchy));
}
