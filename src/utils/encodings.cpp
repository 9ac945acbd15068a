/*
 * Answers lookups between names, codes and encodings for Windows charsets and languages, and lists
 * the encodings known to the wxWidgets font mapper. The charset and language tables are constant
 * rows that Init copies into static arrays, one array per column, and CleanUp empties again; the
 * module at the end ties both calls to the start and end of wxWidgets. Until Init has run,
 * searches in those arrays find nothing and no index is valid. The code page functions depend only
 * on their arguments, and the encoding functions ask the font mapper afresh on each call.
 */
#include "utils/encodings.h"

#include <wx/fontmap.h>

// The three charset arrays are columns of one table: the same index in each belongs to the same
// charset. Code that adds, removes or sorts entries must treat all three alike.
wxArrayString wxEncodingEnumerator::sm_WindowsCharsetNames;
wxArrayInt wxEncodingEnumerator::sm_WindowsCharsetCodes;
wxArrayString wxEncodingEnumerator::sm_WindowsCharsetEquivalentEncoding;
// The three language arrays form a second table with an index of its own. A language index has no
// meaning in the charset arrays.
wxArrayString wxEncodingEnumerator::sm_WindowsLanguageNames;
wxArrayString wxEncodingEnumerator::sm_WindowsLanguageISOCodes;
wxArrayInt wxEncodingEnumerator::sm_WindowsLanguageCodes;

namespace
{
// One charset as written in the source; Init spreads its fields over the three charset arrays. Row
// order becomes the public index and decides which row wins when a value occurs twice.
struct CharsetRow
{
    const wxChar* name;
    int code;
    // The encoding name that GetEncodingForWindowsCharsetCode returns for this row. Several rows
    // may share one, so it does not identify a charset.
    const wxChar* encoding;
};

// Rows 0 and 4 share code 0, so a lookup by code always finds UTF-8.
const CharsetRow kCharsets[] = {
    { wxT("UTF-8"), 0, wxT("utf-8") },
    { wxT("Default"), 1, wxT("iso-8859-1") },
    { wxT("Symbol"), 2, wxT("iso-8859-1") },
    { wxT("OEM"), 255, wxT("iso-8859-1") },
    { wxT("ANSI"), 0, wxT("iso-8859-1") },
    { wxT("Russian"), 204, wxT("windows-1251") },
    { wxT("Latin 2 (EE)"), 238, wxT("cp1250") },
    { wxT("Greek"), 161, wxT("windows-1253") },
    { wxT("Turkish"), 162, wxT("windows-1254") },
    { wxT("Baltic"), 186, wxT("windows-1257") },
    { wxT("Hebrew"), 177, wxT("windows-1255") },
    { wxT("Arabic"), 178, wxT("windows-1256") },
    { wxT("ShiftJIS"), 128, wxT("SJIS") },
    { wxT("Hangeul"), 129, wxT("windows-949") },
    { wxT("GB2313"), 134, wxT("GB2312") },
    { wxT("Chinese Big 5"), 136, wxT("BIG5") },
};

// One language as written in the source. The order of rows matters beyond display, because
// FindWindowsLanguageCodeForName answers a bare code such as "en" with the first matching row,
// which is en-US.
struct LanguageRow
{
    const wxChar* name;
    const wxChar* isoCode;
    // The Windows language identifier. Its low 10 bits hold the primary language and the bits
    // above them the regional variant: 1031 and 2055, German for Germany and Switzerland, both
    // have 7 in the low bits.
    int lcid;
};

// Display names and ISO codes stay exactly as they have always been shown,
// odd ones included.
const LanguageRow kLanguages[] = {
    { wxT("System Default Language"), wxT(""), 2048 },
    { wxT("Afrikaans (South Africa)"), wxT("af-ZA"), 1078 },
    { wxT("Albanian (Albania)"), wxT("sq-AL"), 1052 },
    { wxT("Alsatian (France)"), wxT("gsw-FR"), 1156 },
    { wxT("Amharic (Ethiopia)"), wxT("am-ET"), 1118 },
    { wxT("Arabic (Saudi Arabia)"), wxT("ar-SA"), 1025 },
    { wxT("Arabic (Iraq)"), wxT("ar-IQ"), 2049 },
    { wxT("Arabic (Egypt)"), wxT("ar-EG"), 3073 },
    { wxT("Arabic (Libya)"), wxT("ar-LY"), 4097 },
    { wxT("Arabic (Algeria)"), wxT("ar-DZ"), 5121 },
    { wxT("Arabic (Morocco)"), wxT("ar-MA"), 6145 },
    { wxT("Arabic (Tunisia)"), wxT("ar-TN"), 7169 },
    { wxT("Arabic (Oman)"), wxT("ar-OM"), 8193 },
    { wxT("Arabic (Yemen)"), wxT("ar-YE"), 9217 },
    { wxT("Arabic (Syria)"), wxT("ar-SY"), 10241 },
    { wxT("Arabic (Jordan)"), wxT("ar-JO"), 11265 },
    { wxT("Arabic (Lebanon)"), wxT("ar-LB"), 12289 },
    { wxT("Arabic (Kuwait)"), wxT("ar-KW"), 13313 },
    { wxT("Arabic (U.A.E.)"), wxT("ar-AE"), 14337 },
    { wxT("Arabic (Bahrain)"), wxT("ar-BH"), 15361 },
    { wxT("Arabic (Qatar)"), wxT("ar-QA"), 16385 },
    { wxT("Armenian (Armenia)"), wxT("hy-AM"), 1067 },
    { wxT("Assamese (India)"), wxT("as-IN"), 1101 },
    { wxT("Azeri (Latin)"), wxT("az-AZ-Latn"), 1068 },
    { wxT("Azeri (Cyrillic)"), wxT("az-AZ-Cyrl"), 2092 },
    { wxT("Bashkir(Russia)"), wxT("ba-RU"), 1133 },
    { wxT("Basque"), wxT("eu-ES"), 1069 },
    { wxT("Belarusian (Belarus)"), wxT("be-BY"), 1059 },
    { wxT("Bengali (India)"), wxT("bn-IN"), 1093 },
    { wxT("Bosnian (Bosnia and Herzegovina, Cyrillic)"), wxT("bs-BA-Cyrl"), 8218 },
    { wxT("Bosnian (Bosnia and Herzegovina, Latin)"), wxT("bs-BA-Latn"), 5146 },
    { wxT("Breton (France)"), wxT("br-FR"), 1150 },
    { wxT("Bulgarian (Bulgaria)"), wxT("bg-BG"), 1026 },
    { wxT("Catalan"), wxT("ca-ES"), 1027 },
    { wxT("Chinese (Simplified)"), wxT("zh-CHS"), 4 },
    { wxT("Chinese (Taiwan)"), wxT("zh-TW"), 1028 },
    { wxT("Chinese (PRC)"), wxT("zh-CN"), 2052 },
    { wxT("Chinese (Hong Kong SAR, PRC)"), wxT("zh-HK"), 3076 },
    { wxT("Chinese (Singapore)"), wxT("zh-SG"), 4100 },
    { wxT("Chinese (Macao SAR)"), wxT("zh-MO"), 5124 },
    { wxT("Chinese (Traditional)"), wxT("zh-CHT"), 31748 },
    { wxT("Corsican (France)."), wxT("co-FR"), 1155 },
    { wxT("Croatian (Croatia)"), wxT("hr-HR"), 1050 },
    { wxT("Croatian (Bosnia and Herzegovina, Latin)"), wxT("hr-BA"), 4122 },
    { wxT("Czech (Czech Republic)"), wxT("cs-CZ"), 1029 },
    { wxT("Danish (Denmark)"), wxT("da-DK"), 1030 },
    { wxT("Dari (Afghanistan)"), wxT("gbz-AF"), 1164 },
    { wxT("Divehi (Maldives)"), wxT("div-MV"), 1125 },
    { wxT("Dutch (Netherlands)"), wxT("nl-NL"), 1043 },
    { wxT("Dutch (Belgium)"), wxT("nl-BE"), 2067 },
    { wxT("English (United States)"), wxT("en-US"), 1033 },
    { wxT("English (United Kingdom)"), wxT("en-GB"), 2057 },
    { wxT("English (Australia)"), wxT("en-AU"), 3081 },
    { wxT("English (Canada)"), wxT("en-CA"), 4105 },
    { wxT("English (New Zealand)"), wxT("en-NZ"), 5129 },
    { wxT("English (Ireland)"), wxT("en-IE"), 6153 },
    { wxT("English (South Africa)"), wxT("en-ZA"), 7177 },
    { wxT("English (Jamaica)"), wxT("en-JA"), 8201 },
    { wxT("English (Caribbean)"), wxT("en-CB"), 9225 },
    { wxT("English (Belize)"), wxT("en-BZ"), 10249 },
    { wxT("English (Trinidad)"), wxT("en-TT"), 11273 },
    { wxT("English (Zimbabwe)"), wxT("en-ZW"), 12297 },
    { wxT("English (Philippines)"), wxT("en-PH"), 13321 },
    { wxT("English (India)"), wxT("en-IN"), 16393 },
    { wxT("English (Malaysia)"), wxT("en-MY"), 17417 },
    { wxT("English (Singapore)"), wxT("en-SG"), 18441 },
    { wxT("Estonian (Estonia)"), wxT("et-EE"), 1061 },
    { wxT("Faeroese (Faero Islands)"), wxT("fo-FO"), 1080 },
    { wxT("Filipino (Philippines)"), wxT("fil-PH"), 1124 },
    { wxT("Finnish"), wxT("fi-FI"), 1035 },
    { wxT("French (France)"), wxT("fr-FR"), 1036 },
    { wxT("French (Belgium)"), wxT("fr-BE"), 2060 },
    { wxT("French (Canada)"), wxT("fr-CA"), 3084 },
    { wxT("French (Switzerland)"), wxT("fr-CH"), 4108 },
    { wxT("French (Luxembourg)"), wxT("fr-LU"), 5132 },
    { wxT("French (Monaco)"), wxT("fr-MC"), 6156 },
    { wxT("Frisian (Netherlands)"), wxT("fy-NL"), 1122 },
    { wxT("Galician"), wxT("gl-ES"), 1110 },
    { wxT("Georgian"), wxT("ka-GE"), 1079 },
    { wxT("German (Germany)"), wxT("de-DE"), 1031 },
    { wxT("German (Switzerland)"), wxT("de-CH"), 2055 },
    { wxT("German (Austria)"), wxT("de-AT"), 3079 },
    { wxT("German (Luxembourg)"), wxT("de-LU"), 4103 },
    { wxT("German (Liechtenstein)"), wxT("de-LI"), 5127 },
    { wxT("Greek"), wxT("el-GR"), 1032 },
    { wxT("Greenlandic (Greenland)"), wxT("kl-GL"), 1135 },
    { wxT("Gujarati"), wxT("gu-IN"), 1095 },
    { wxT("Hausa (Nigeria)"), wxT("ha-NG-Latn"), 1128 },
    { wxT("Hebrew (Israel)"), wxT("he-IL"), 1037 },
    { wxT("Hindi (India)"), wxT("hi-IN"), 1081 },
    { wxT("Hungarian (Hungary)"), wxT("hu-HU"), 1038 },
    { wxT("Icelandic (Iceland)"), wxT("is-IS"), 1039 },
    { wxT("Indonesian"), wxT("id-ID"), 1057 },
    { wxT("Inuktitut (Canada, Syllabics)"), wxT("iu-CA-Cans"), 1117 },
    { wxT("Inuktitut (Canada, Latin)"), wxT("iu-CA-Latn"), 2141 },
    { wxT("Irish (Ireland)"), wxT("ga-IE"), 2108 },
    { wxT("isiXhosa/Xhosa (South Africa)"), wxT("xh-ZA"), 1076 },
    { wxT("isiZulu/Zulu (South Africa)"), wxT("zu-ZA"), 1077 },
    { wxT("Italian (Italy)"), wxT("it-IT"), 1040 },
    { wxT("Italian (Switzerland)"), wxT("it-CH"), 2064 },
    { wxT("Japanese (Japan)"), wxT("ja-JP"), 1041 },
    { wxT("Kannada"), wxT("kn-IN"), 1099 },
    { wxT("Kazakh (Kazakhstan)"), wxT("kk-KZ"), 1087 },
    { wxT("Khmer (Cambodia)"), wxT("kh-KH"), 1107 },
    { wxT("K'iche (Guatemala)"), wxT("qut-GT"), 1158 },
    { wxT("Kinyarwanda (Rwanda)"), wxT("rw-RW"), 1159 },
    { wxT("Konkani"), wxT("kok-IN"), 1111 },
    { wxT("Korean (Korea)"), wxT("ko-KR"), 1042 },
    { wxT("Korean (Johab)"), wxT(""), 2066 },
    { wxT("Kyrgyz (Kyrgyzstan)"), wxT("ky-KG"), 1088 },
    { wxT("Lao (Lao P.D.R.)"), wxT("lo-LA"), 1108 },
    { wxT("Latvian (Latvia)"), wxT("lv-LV"), 1062 },
    { wxT("Lithuanian (Lithuania)"), wxT("lt-LT"), 1063 },
    { wxT("Lithuanian (Classic)"), wxT(""), 2087 },
    { wxT("Lower Sorbian (Germany)"), wxT("wee-DE"), 2094 },
    { wxT("Luxembourgish (Luxembourg)"), wxT("lb-LU"), 1134 },
    { wxT("Macedonian (FYROM)"), wxT("mk-MK"), 1071 },
    { wxT("Malay (Malaysia)"), wxT("ms-MY"), 1086 },
    { wxT("Malay (Brunei Darussalam)"), wxT("ms-BN"), 2110 },
    { wxT("Malayalam (India)"), wxT("ml-IN"), 1100 },
    { wxT("Maltese (Malta)"), wxT("mt-MT"), 1082 },
    { wxT("Maori (New Zealand)"), wxT("mi-NZ"), 1153 },
    { wxT("Mapudungun (Chile)"), wxT("arn-CL"), 1146 },
    { wxT("Marathi (India)"), wxT("mr-IN"), 1102 },
    { wxT("Mohawk (Canada)"), wxT("moh-CA"), 1148 },
    { wxT("Mongolian (Mongolia)"), wxT("mn-MN"), 1104 },
    { wxT("Mongolian (PRC)"), wxT("mn-CN"), 2128 },
    { wxT("Nepali (Nepal)"), wxT("ne-NP"), 1121 },
    { wxT("Norwegian (Bokmal)"), wxT("nb-NO"), 1044 },
    { wxT("Norwegian (Nynorsk)"), wxT("nn-NO"), 2068 },
    { wxT("Occitan (France)"), wxT("oc-FR"), 1154 },
    { wxT("Oriya (India)"), wxT("or-IN"), 1096 },
    { wxT("Pashto (Afghanistan)"), wxT("ps-AF"), 1123 },
    { wxT("Persian (Iran)"), wxT("fa-IR"), 1065 },
    { wxT("Polish (Poland)"), wxT("pl-PL"), 1045 },
    { wxT("Portuguese (Brazil)"), wxT("pt-BR"), 1046 },
    { wxT("Portuguese (Portugal)"), wxT("pt-PT"), 2070 },
    { wxT("Punjabi (India)"), wxT("pa-IN"), 1094 },
    { wxT("Quechua (Bolivia)"), wxT("quz-BO"), 1131 },
    { wxT("Quechua (Ecuador)"), wxT("quz-EC"), 2155 },
    { wxT("Quechua (Peru)"), wxT("quz-PE"), 3179 },
    { wxT("Romanian (Romania)"), wxT("ro-RO"), 1048 },
    { wxT("Romansh"), wxT("rm-CH"), 1047 },
    { wxT("Russian (Russia)"), wxT("ru-RU"), 1049 },
    { wxT("Sami (Inari, Finland)"), wxT("smn-FI"), 9275 },
    { wxT("Sami (Lule, Norway)"), wxT("smj-NO"), 4155 },
    { wxT("Sami (Lule, Sweden)"), wxT("smj-SE"), 5179 },
    { wxT("Sami (Northern, Norway)"), wxT("se-NO"), 1083 },
    { wxT("Sami (Northern, Sweden)"), wxT("se-SE"), 2107 },
    { wxT("Sami (Northern, Finland)"), wxT("se-FI"), 3131 },
    { wxT("Sami (Skolt, Finland)"), wxT("sms-FI"), 8251 },
    { wxT("Sami (Southern, Norway)"), wxT("sma-NO"), 6203 },
    { wxT("Sami (Southern, Sweden)"), wxT("sma-SE"), 7227 },
    { wxT("Sanskrit (india)"), wxT("sa-IN"), 1103 },
    { wxT("Serbian (Serbia and Montenegro, Cyrillic)"), wxT("sr-SP-Cyrl"), 3098 },
    { wxT("Serbian (Bosnia, and Herzegovina, Cyrillic)"), wxT("sr-BA-Cyrl"), 7194 },
    { wxT("Serbian (Serbia and Montenegro, Latin)"), wxT("sr-SP-Latn"), 2074 },
    { wxT("Serbian (Bosnia, and Herzegovina, Latin)"), wxT("sr-BA-Latn"), 6170 },
    { wxT("Sesotho sa Leboa/Northern Sotho (South Africa)"), wxT("ns-ZA"), 1132 },
    { wxT("Setswana/Tswana (South Africa)"), wxT("tn-ZA"), 1074 },
    { wxT("Sinhala (Sri Lanka)"), wxT("si-LK"), 1115 },
    { wxT("Slovak (Slovakia)"), wxT("sk-SK"), 1051 },
    { wxT("Slovenian (Slovenia)"), wxT("sl-SI"), 1060 },
    { wxT("Spanish (Spain, Traditional Sort)"), wxT("es-ES-ts"), 1034 },
    { wxT("Spanish (Mexico)"), wxT("es-MX"), 2058 },
    { wxT("Spanish (Spain, Modern Sort)"), wxT("es-ES"), 3082 },
    { wxT("Spanish (Guatemala)"), wxT("es-GT"), 4106 },
    { wxT("Spanish (Costa Rica)"), wxT("es-CR"), 5130 },
    { wxT("Spanish (Panama)"), wxT("es-PA"), 6154 },
    { wxT("Spanish (Dominican Republic)"), wxT("es-DO"), 7178 },
    { wxT("Spanish (Venezuela)"), wxT("es-VE"), 8202 },
    { wxT("Spanish (Colombia)"), wxT("es-CO"), 9226 },
    { wxT("Spanish (Peru)"), wxT("es-PE"), 10250 },
    { wxT("Spanish (Argentina)"), wxT("es-AR"), 11274 },
    { wxT("Spanish (Ecuador)"), wxT("es-EC"), 12298 },
    { wxT("Spanish (Chile)"), wxT("es-CL"), 13322 },
    { wxT("Spanish (Uruguay)"), wxT("es-UR"), 14346 },
    { wxT("Spanish (Paraguay)"), wxT("es-PY"), 15370 },
    { wxT("Spanish (Bolivia)"), wxT("es-BO"), 16394 },
    { wxT("Spanish (El Salvador)"), wxT("es-SV"), 17418 },
    { wxT("Spanish (Honduras)"), wxT("es-HN"), 18442 },
    { wxT("Spanish (Nicaragua)"), wxT("es-NI"), 19466 },
    { wxT("Spanish (Puerto Rico)"), wxT("es-PR"), 20490 },
    { wxT("Spanish (United States)"), wxT("es-US"), 21514 },
    { wxT("Swahili (Kenya)"), wxT("sw-KE"), 1089 },
    { wxT("Swedish (Sweden)"), wxT("sv-SE"), 1053 },
    { wxT("Swedish (Finland)"), wxT("sv-FI"), 2077 },
    { wxT("Syriac (Syria)"), wxT("syr-SY"), 1114 },
    { wxT("Tajik (Tajikistan)"), wxT("tg-TJ-Cyrl"), 1064 },
    { wxT("Tamazight(Algeria, Latin)"), wxT("ber-DZ"), 2143 },
    { wxT("Tamil"), wxT("ta-IN"), 1097 },
    { wxT("Tatar (Russia)"), wxT("tt-RU"), 1092 },
    { wxT("Telugu (India)"), wxT("te-IN"), 1098 },
    { wxT("Thai (Thailand)"), wxT("th-TH"), 1054 },
    { wxT("Tibetan (PRC)"), wxT("bo-CN"), 1105 },
    { wxT("Tibetan (Bhutan)"), wxT("bo-BT"), 2129 },
    { wxT("Turkish (Turkey)"), wxT("tr-TR"), 1055 },
    { wxT("Turkmen (Turkmenistan)"), wxT("tk-TM"), 1090 },
    { wxT("Uighur (PRC)"), wxT("ug-CN"), 1152 },
    { wxT("Ukrainian (Ukraine)"), wxT("uk-UA"), 1058 },
    { wxT("Upper Sorbian (Germany)"), wxT("wen-DE"), 1070 },
    { wxT("Urdu (Pakistan)"), wxT("ur-PK"), 1056 },
    { wxT("Urdu (India)"), wxT("tr-IN"), 2080 },
    { wxT("Uzbek (Uzbekistan, Latin)"), wxT("uz-UZ-Latn"), 1091 },
    { wxT("Uzbek (Uzbekistan, Cyrillic)"), wxT("uz-UZ-Cyrl"), 2115 },
    { wxT("Vietnamese"), wxT("vi-VN"), 1066 },
    { wxT("Welsh (United Kingdom)"), wxT("cy-GB"), 1106 },
    { wxT("Wolof (Senegal)"), wxT("wo-SN"), 1160 },
    { wxT("Yakut (Russia)"), wxT("sah-RU"), 1157 },
    { wxT("Yi (PRC)"), wxT("ii-CN"), 1144 },
    { wxT("Yoruba (Nigeria)"), wxT("yo-NG"), 1130 },
};

// Linear search for an exact match including case, returning the first row or -1. It serves the
// name columns of both tables.
int FindString(const wxArrayString& column, const wxString& value)
{
    for (size_t i = 0; i < column.size(); ++i)
        if (column[i] == value)
            return static_cast<int>(i);
    return -1;
}

// The counterpart of FindString for code columns. When a code occurs more than once, the row with
// the lowest index is returned.
int FindInt(const wxArrayInt& column, int value)
{
    for (size_t i = 0; i < column.size(); ++i)
        if (column[i] == value)
            return static_cast<int>(i);
    return -1;
}
}

// Copies the constant rows into the static arrays. Each pass through a loop adds one entry to
// every column of that table, which is what keeps the indexes aligned.
void wxEncodingEnumerator::Init()
{
    // The charset names stand for all six arrays here. Without this test a second call would
    // append every row again and double the counts. After CleanUp the array is empty, so Init can
    // fill the tables anew.
    if (!sm_WindowsCharsetNames.empty())
        return;
    for (const CharsetRow& row : kCharsets)
    {
        sm_WindowsCharsetNames.Add(row.name);
        sm_WindowsCharsetCodes.Add(row.code);
        sm_WindowsCharsetEquivalentEncoding.Add(row.encoding);
    }
    for (const LanguageRow& row : kLanguages)
    {
        sm_WindowsLanguageNames.Add(row.name);
        sm_WindowsLanguageISOCodes.Add(row.isoCode);
        sm_WindowsLanguageCodes.Add(row.lcid);
    }
}

// Empties all six arrays together. Clearing only some would leave columns of different lengths,
// and leaving the charset names filled would make a later Init return without doing anything.
void wxEncodingEnumerator::CleanUp()
{
    sm_WindowsCharsetNames.Clear();
    sm_WindowsCharsetCodes.Clear();
    sm_WindowsCharsetEquivalentEncoding.Clear();
    sm_WindowsLanguageNames.Clear();
    sm_WindowsLanguageISOCodes.Clear();
    sm_WindowsLanguageCodes.Clear();
}

// ---- Windows charsets ----

size_t wxEncodingEnumerator::GetWindowsCharsetCount()
{
    // The names column gives the count for the whole charset table, since Init fills the columns
    // in step. It is 0 before Init and after CleanUp.
    return sm_WindowsCharsetNames.size();
}

// Returned by value, so the caller may sort or change the list without touching the table. Sorting
// it does break the link between its positions and the indexes used by the other charset methods.
wxArrayString wxEncodingEnumerator::GetWindowsCharsetNames()
{
    return sm_WindowsCharsetNames;
}

// The codes in table order, with 0 appearing twice. Position i belongs to the name at position i
// in GetWindowsCharsetNames.
wxArrayInt wxEncodingEnumerator::GetWindowsCharsetCodes()
{
    return sm_WindowsCharsetCodes;
}

// The index must be below GetWindowsCharsetCount; it is not checked here. A result of -1 from one
// of the Find methods has to be caught before it is passed on.
wxString wxEncodingEnumerator::GetWindowsCharsetName(size_t index)
{
    return sm_WindowsCharsetNames[index];
}

// The same index rule as for the name. Going from index to code and back need not return to the
// start: the row named ANSI has index 4 and code 0, and a search for 0 gives index 0.
int wxEncodingEnumerator::GetWindowsCharsetCode(size_t index)
{
    return sm_WindowsCharsetCodes[index];
}

// Returns a row index, not a charset code, or -1 for an unknown name. The name must match the
// table's spelling and case.
int wxEncodingEnumerator::FindWindowsCharsetForName(const wxString& name)
{
    return FindString(sm_WindowsCharsetNames, name);
}

// Returns the row index for a code, for example 5 for 204, or -1 if no row has it.
int wxEncodingEnumerator::FindWindowsCharsetForCode(int code)
{
    return FindInt(sm_WindowsCharsetCodes, code);
}

// A charset code rather than an index, although the row found for it happens to be index 0 as
// well.
int wxEncodingEnumerator::GetDefaultWindowsCharsetCode()
{
    return 0;
}

// Goes from code to row to encoding name: 204 leads to row 5 and "windows-1251". Code 0 gives
// "utf-8", because the search stops before it reaches the other row with that code.
wxString wxEncodingEnumerator::GetEncodingForWindowsCharsetCode(int code)
{
    const int row = FindWindowsCharsetForCode(code);
    // An unknown code yields an empty string; the test also keeps -1 from being used as an index.
    return row < 0 ? wxString() : sm_WindowsCharsetEquivalentEncoding[row];
}

// ---- Windows languages ----

size_t wxEncodingEnumerator::GetWindowsLanguageCount()
{
    // Counts the language rows in the same way, including the entry for the system default.
    return sm_WindowsLanguageNames.size();
}

// A copy in table order, so position i here matches position i in the code and ISO code lists.
wxArrayString wxEncodingEnumerator::GetWindowsLanguageNames()
{
    return sm_WindowsLanguageNames;
}

// Holds the numeric identifiers that GetCodePageOfLanguage accepts, not row indexes.
wxArrayInt wxEncodingEnumerator::GetWindowsLanguageCodes()
{
    return sm_WindowsLanguageCodes;
}

// Entries can be empty, as some rows have no ISO code. They are kept so that positions still line
// up with the names.
wxArrayString wxEncodingEnumerator::GetWindowsLanguageISOCodes()
{
    return sm_WindowsLanguageISOCodes;
}

// Needs an index below GetWindowsLanguageCount, as do the next two methods.
wxString wxEncodingEnumerator::GetWindowsLanguageName(size_t index)
{
    return sm_WindowsLanguageNames[index];
}

// The text has the form "de-DE", sometimes with a script or sort suffix as in "az-AZ-Latn", so
// callers should not count on exactly two parts.
wxString wxEncodingEnumerator::GetWindowsLanguageISOCode(size_t index)
{
    return sm_WindowsLanguageISOCodes[index];
}

// Turns a row index into the numeric identifier, the step to take after
// FindWindowsLanguageForName.
int wxEncodingEnumerator::GetWindowsLanguageCode(size_t index)
{
    return sm_WindowsLanguageCodes[index];
}

// Looks only at display names and returns an index. FindWindowsLanguageCodeForName accepts ISO
// codes too and returns the numeric identifier instead.
int wxEncodingEnumerator::FindWindowsLanguageForName(const wxString& name)
{
    return FindString(sm_WindowsLanguageNames, name);
}

// Returns the row index for a numeric identifier, or -1. The whole number has to match, so a
// regional variant that is not listed does not fall back to its main language.
int wxEncodingEnumerator::FindWindowsLanguageForCode(int code)
{
    return FindInt(sm_WindowsLanguageCodes, code);
}

int wxEncodingEnumerator::FindWindowsLanguageCodeForName(const wxString& name)
{
    // Exact matches come first, on the display name or the ISO code in one pass. "de-AT" therefore
    // gives 3079 directly and never reaches the broader search below.
    for (size_t i = 0; i < sm_WindowsLanguageNames.size(); ++i)
        if (sm_WindowsLanguageNames[i] == name || sm_WindowsLanguageISOCodes[i] == name)
            return sm_WindowsLanguageCodes[i];

    // A bare language code takes the first row of that language.
    if (name.Find(wxT('-')) == wxNOT_FOUND)
    {
        // The hyphen belongs in the pattern: "fi-*" finds fi-FI, while "fi*" would stop earlier at
        // fil-PH, the Filipino row. A name that already has a hyphen skips this step, so an
        // unlisted region gives -1 and not some other region.
        const wxString pattern = name + wxT("-*");
        for (size_t i = 0; i < sm_WindowsLanguageISOCodes.size(); ++i)
            if (sm_WindowsLanguageISOCodes[i].Matches(pattern))
                return sm_WindowsLanguageCodes[i];
    }
    return -1;
}

// A numeric identifier, not an index: 2057 is the row for English (United Kingdom).
int wxEncodingEnumerator::GetDefaultWindowsLanguageCode()
{
    return 2057;
}

// ---- ANSI code pages of the languages ----

wxString wxEncodingEnumerator::GetCodePageOfLanguage(int lcid)
{
    // Full identifiers are tested first, for languages whose code page depends on region or
    // script. Whatever is not listed goes on to the second switch, which sees the primary language
    // only. Moving a case from here to there would apply it to every variant of the language.
    switch (lcid)
    {
    // Identifier 0 names no language and gets an empty string. Without this case it would fall
    // through to the cp1252 default.
    case 0:
        return wxString();
    case 0x0404: // Chinese (Taiwan, Hong Kong, Macao)
    case 0x0C04:
    case 0x1404:
    case 0x7C04: // Chinese (Traditional)
        return wxT("cp950");
    // Serbian, Bosnian and Croatian share the primary language 0x1A. These Cyrillic variants must
    // be caught here, because the second switch gives 0x1A the Central European cp1250.
    case 0x0C1A: // Serbian and Bosnian in Cyrillic
    case 0x1C1A:
    case 0x201A:
    case 0x082C: // Azeri and Uzbek in Cyrillic
    case 0x0843:
        return wxT("cp1251");
    case 0x042C: // Azeri and Uzbek in Latin letters
    case 0x0443:
        return wxT("cp1254");
    }
    // Masking keeps the low 10 bits, the primary language. Russian, 1049 or 0x0419, becomes 0x19
    // and gives cp1251; Austrian German, 3079 or 0x0C07, becomes 0x07 and reaches the default.
    switch (lcid & 0x3FF)
    {
    // The variants that use cp950 have already returned above, so only those using cp936 are left
    // for this primary language.
    case 0x04: // Chinese (PRC, Singapore, Simplified)
        return wxT("cp936");
    // Japanese is 0x11 and Korean 0x12; Thai (0x1E) and Vietnamese (0x2A) follow. Each has a code
    // page to itself in this switch.
    case 0x11:
        return wxT("cp932");
    case 0x12:
        return wxT("cp949");
    case 0x1E:
        return wxT("cp874");
    case 0x2A:
        return wxT("cp1258");
    // Languages written in Cyrillic whatever the region, such as Bulgarian (0x02), Russian (0x19)
    // and Ukrainian (0x22).
    case 0x02: case 0x19: case 0x22: case 0x23: case 0x28: case 0x2F: case 0x3F: case 0x40: case 0x44:
    case 0x50: case 0x6D: case 0x85:
        return wxT("cp1251");
    // Central European languages in Latin letters, among them Czech (0x05), Hungarian (0x0E) and
    // Polish (0x15). 0x1A arrives here only for variants not caught as Cyrillic.
    case 0x05: case 0x0E: case 0x15: case 0x18: case 0x1A: case 0x1B: case 0x1C: case 0x24:
        return wxT("cp1250");
    case 0x08:
        return wxT("cp1253");
    case 0x1F: case 0x2C: case 0x43:
        return wxT("cp1254");
    case 0x0D:
        return wxT("cp1255");
    // Languages in Arabic script: besides Arabic (0x01) also Urdu (0x20) and Persian (0x29).
    case 0x01: case 0x20: case 0x29: case 0x80: case 0x8C:
        return wxT("cp1256");
    // The Baltic languages Estonian, Latvian and Lithuanian, in that order.
    case 0x25: case 0x26: case 0x27:
        return wxT("cp1257");
    }
    // The Western European page is the answer for every other identifier, including ones that are
    // not in the language table. The system default, 2048 or 0x0800, also ends here, as its low 10
    // bits are 0.
    return wxT("cp1252");
}

// Turns a "cp" name, such as those from GetCodePageOfLanguage, into the charset name used when
// declaring an encoding. Each non-empty name that method can return is covered by the table or by
// the cp125 rule.
wxString wxEncodingEnumerator::GetDeclaredCodePageName(const wxString& codePage)
{
    static const struct
    {
        const wxChar* codePage;
        const wxChar* declared;
    } names[] = {
        {wxT("cp932"), wxT("shift_jis")}, {wxT("cp936"), wxT("gb2312")}, {wxT("cp949"), wxT("ks_c_5601-1987")},
        {wxT("cp950"), wxT("big5")},      {wxT("cp874"), wxT("windows-874")},
    };
    // Only the comparison copy is lowered, so "CP932" is recognised too while the argument keeps
    // its case for the final return.
    const wxString lower = codePage.Lower();
    for (const auto& row : names)
        if (lower == row.codePage)
            return row.declared;
    // Covers cp1250 to cp1258 without a row for each: dropping the first two characters of
    // "cp1252" leaves "1252", giving "windows-1252". cp874 lacks this prefix and so needs its row
    // in the table.
    if (lower.StartsWith(wxT("cp125")))
        return wxT("windows-") + lower.Mid(2);
    // Names that match no rule come back exactly as given, so an empty string or a name already in
    // declared form passes through.
    return codePage;
}

// ---- encodings of the font mapper ----

size_t wxEncodingEnumerator::GetEncodingNamesCount()
{
    // The base mapper: the full one asserts when there is no GUI (batch runs).
    wxFontMapperBase::Get();
    // The count covers all encodings the mapper supports, including those whose name or
    // description the list methods leave out for being empty. It is the upper bound for the index
    // methods below.
    return wxFontMapperBase::GetSupportedEncodingsCount();
}

wxArrayString wxEncodingEnumerator::GetEncodingNames()
{
    wxArrayString names;
    const size_t count = GetEncodingNamesCount();
    for (size_t i = 0; i < count; ++i)
    {
        // The mapper works in two steps, from position to wxFontEncoding value and from value to
        // name. The value is not itself a position and must not be used as one.
        const wxString name = wxFontMapperBase::GetEncodingName(wxFontMapperBase::GetEncoding(i));
        // Skipping empty names closes the gap, so a position in the returned list can be lower
        // than the index GetEncodingName expects for the same encoding.
        if (!name.empty())
            names.Add(name);
    }
    return names;
}

// Built like GetEncodingNames but filtered by description. The two lists can therefore skip
// different entries and should not be paired by position; GetEncodingNameForDescription makes that
// link.
wxArrayString wxEncodingEnumerator::GetEncodingDescriptions()
{
    wxArrayString descriptions;
    const size_t count = GetEncodingNamesCount();
    for (size_t i = 0; i < count; ++i)
    {
        const wxString description =
            wxFontMapperBase::GetEncodingDescription(wxFontMapperBase::GetEncoding(i));
        if (!description.empty())
            descriptions.Add(description);
    }
    return descriptions;
}

// The index counts the mapper's supported encodings and must be below GetEncodingNamesCount. It
// may return an empty string, which GetEncodingNames would have left out.
wxString wxEncodingEnumerator::GetEncodingName(size_t index)
{
    return wxFontMapperBase::GetEncodingName(wxFontMapperBase::GetEncoding(index));
}

// Uses the same index as GetEncodingName, so calling both with one index gives a matching pair.
wxString wxEncodingEnumerator::GetEncodingDescription(size_t index)
{
    return wxFontMapperBase::GetEncodingDescription(wxFontMapperBase::GetEncoding(index));
}

size_t wxEncodingEnumerator::FindEncodingForName(const wxString& name)
{
    // "default" is handled here and not passed to the mapper. The comparison is exact, so
    // "Default" takes the mapper's route.
    const wxFontEncoding wanted = name == wxT("default")
                                      ? wxFONTENCODING_DEFAULT
                                      : wxFontMapperBase::GetEncodingFromName(name);
    // The name has been reduced to an encoding value, so different spellings that the mapper
    // resolves to the same encoding lead to the same index.
    const size_t count = GetEncodingNamesCount();
    for (size_t i = 0; i < count; ++i)
        if (wxFontMapperBase::GetEncoding(i) == wanted)
            return i;
    // Index 0 also stands for "not found", so the result cannot tell a miss from a match with the
    // first encoding. A caller that needs to know must compare the name at that index.
    return 0;
}

wxString wxEncodingEnumerator::GetEncodingDescriptionForName(const wxString& name)
{
    const wxFontEncoding encoding = wxFontMapperBase::GetEncodingFromName(name);
    // The mapper reports an unknown name as wxFONTENCODING_MAX, which is no real encoding. It is
    // turned into an empty string here, before a description is asked for.
    if (encoding == wxFONTENCODING_MAX)
        return wxString();
    return wxFontMapperBase::GetEncodingDescription(encoding);
}

// The reverse of GetEncodingDescriptionForName, done by comparing the description of each
// supported encoding in turn. The text must match exactly, and the first match wins.
wxString wxEncodingEnumerator::GetEncodingNameForDescription(const wxString& description)
{
    const size_t count = GetEncodingNamesCount();
    for (size_t i = 0; i < count; ++i)
    {
        const wxFontEncoding encoding = wxFontMapperBase::GetEncoding(i);
        const wxString candidate = wxFontMapperBase::GetEncodingDescription(encoding);
        // Encodings without a description are passed over, so an empty argument never selects one
        // of them and ends in the empty result below.
        if (!candidate.empty() && candidate == description)
            return wxFontMapperBase::GetEncodingName(encoding);
    }
    return wxString();
}

// ---- module ----

wxIMPLEMENT_DYNAMIC_CLASS(wxEncodingEnumeratorModule, wxModule);

// wxWidgets calls this while it starts up, once it has created the module. Returning false would
// make the start of the program fail, and filling the tables has no failure to report.
bool wxEncodingEnumeratorModule::OnInit()
{
    wxEncodingEnumerator::Init();
    return true;
}

// Runs during wxWidgets shutdown, so code that executes later, such as destructors of static
// objects, finds the tables empty.
void wxEncodingEnumeratorModule::OnExit()
{
    wxEncodingEnumerator::CleanUp();
}
