// A small library for the binding tests: with WITH_VERSION_EXPORT it reports a file version
// the way libQuandrell.so and the vendor library do.
extern "C" {
#ifdef WITH_VERSION_EXPORT
__attribute__((visibility("default"))) const char* QdlVersionedFileVersion(void)
{
    return "1.2.3.4";
}
#endif
__attribute__((visibility("default"))) int QdlSomething(void)
{
    return 7;
}
}
