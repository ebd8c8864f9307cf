# JUCE 7.0.5's edge tables take their memory from malloc for each fill, clip
# and path, and a window's are large (a clip of the whole window, a path
# across it: hundreds of kB). The C library hands such blocks back to the
# system when they are freed, so the next paint takes every page of them
# again as a fault: a first paint after a rest spent a third of its time
# there, and a full repaint that a layout or an animation follows kept doing
# it. The module library compiles juce_graphics from a copy whose tables on
# the message thread keep the few largest blocks they freed for the next
# tables; what a table holds and draws is unchanged. The blocks are freed
# with the module (a plug-in unloaded gives them back). Other threads
# allocate as installed.
#
# The copy is made from the installed JUCE at configure time; every other file
# of the module is the installed one.

set(edge_table "geometry/juce_EdgeTable.cpp")

talvane_juce_read(juce_graphics "${edge_table}" edge_table_text)

set(edge_table_ok TRUE)
talvane_juce_replace(edge_table_text edge_table_ok [==[
namespace juce
{

JUCE_BEGIN_IGNORE_WARNINGS_MSVC (6255 6263 6386)
]==] [==[
#include <malloc.h>

namespace juce
{

JUCE_BEGIN_IGNORE_WARNINGS_MSVC (6255 6263 6386)

// Large blocks the message thread's tables freed, kept for its next tables.
namespace EdgeTableBlocks
{
    struct Kept
    {
        HeapBlock<int> block;
        size_t elements = 0;
    };

    struct Store
    {
        ~Store() { alive = false; }  // the blocks go after this

        static constexpr size_t minElements = 16384;  // smaller ones come from the heap as they are
        Kept kept[4];
        static inline bool alive = true;
    };

    static Store store;

    static bool usable()
    {
        if (! Store::alive)
            return false;

        auto* mm = MessageManager::getInstanceWithoutCreating();
        return mm != nullptr && mm->isThisTheMessageThread();
    }

    // `into` gets a block of at least `elements` (whatever it held is freed).
    static void take (HeapBlock<int>& into, size_t elements)
    {
        if (elements >= Store::minElements && usable())
        {
            Kept* best = nullptr;

            for (auto& k : store.kept)
                if (k.elements >= elements && (best == nullptr || k.elements < best->elements))
                    best = &k;

            if (best != nullptr)
            {
                into.swapWith (best->block);
                best->block.free();
                best->elements = 0;
                return;
            }
        }

        into.malloc (elements);
    }

    // Keeps the block `from` holds in place of a smaller one, or frees it.
    static void give (HeapBlock<int>& from)
    {
        if (from.get() == nullptr || ! usable())
            return;

        const auto elements = ::malloc_usable_size (from.get()) / sizeof (int);

        if (elements < Store::minElements)
            return;

        Kept* smallest = nullptr;

        for (auto& k : store.kept)
            if (smallest == nullptr || k.elements < smallest->elements)
                smallest = &k;

        if (smallest->elements < elements)
        {
            smallest->block.swapWith (from);
            smallest->elements = elements;
        }

        from.free();
    }
}
]==])
talvane_juce_replace(edge_table_text edge_table_ok [==[
EdgeTable::~EdgeTable()
{
}
]==] [==[
EdgeTable::~EdgeTable()
{
    EdgeTableBlocks::give (table);
}
]==])
talvane_juce_replace(edge_table_text edge_table_ok [==[
void EdgeTable::allocate()
{
    table.malloc (getEdgeTableAllocationSize (lineStrideElements, bounds.getHeight()));
}
]==] [==[
void EdgeTable::allocate()
{
    EdgeTableBlocks::give (table);
    EdgeTableBlocks::take (table, getEdgeTableAllocationSize (lineStrideElements, bounds.getHeight()));
}
]==])
talvane_juce_replace(edge_table_text edge_table_ok [==[
        HeapBlock<int> newTable (getEdgeTableAllocationSize (newLineStrideElements, bounds.getHeight()));

        copyEdgeTableData (newTable, newLineStrideElements, table, lineStrideElements, bounds.getHeight());

        table.swapWith (newTable);
        lineStrideElements = newLineStrideElements;
]==] [==[
        HeapBlock<int> newTable;
        EdgeTableBlocks::take (newTable, getEdgeTableAllocationSize (newLineStrideElements, bounds.getHeight()));

        copyEdgeTableData (newTable, newLineStrideElements, table, lineStrideElements, bounds.getHeight());

        table.swapWith (newTable);
        lineStrideElements = newLineStrideElements;
        EdgeTableBlocks::give (newTable);
]==])

if(NOT edge_table_ok)
    message(STATUS "JUCE's edge table differs from 7.0.5's; compiled as installed")
else()
    talvane_juce_write(juce_graphics "${edge_table}" "${edge_table_text}")
endif()
