// A module built as a plug-in must not be: default visibility and a
// GNU-unique object, so the export check can show that it sees both.
inline int countCalls()
{
    static int calls = 0;
    return ++calls;
}

extern "C" int fixtureEntry()
{
    return countCalls();
}
