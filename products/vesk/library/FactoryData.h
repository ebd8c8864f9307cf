#pragma once

// The generated factory texts (tools/veskbanks), UTF-8, each with its size in bytes.
extern const char veskCoreBankText[];
extern const int veskCoreBankTextSize;
extern const char veskAdditionsBankText[];
extern const int veskAdditionsBankTextSize;
extern const char veskCatalogueText[];
extern const int veskCatalogueTextSize;
