/* The floor of a whole client process: a process that loads the same
 * libraries, opens the profile QUELLDEX_PROFILE names, reads every row and
 * stats every registered file. Exits 0 when it read some. */
#include <sqlite3.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

int main(void) {
    const char* file = getenv("QUELLDEX_PROFILE");
    sqlite3* db = 0;
    sqlite3_stmt* select = 0;
    unsigned char value[628];
    int rows = 0;
    if (!file || sqlite3_open_v2(file, &db, SQLITE_OPEN_READONLY, 0) != SQLITE_OK ||
        sqlite3_prepare_v2(db, "SELECT app, key, value FROM profile", -1, &select, 0) != SQLITE_OK)
        return 2;
    while (sqlite3_step(select) == SQLITE_ROW) {
        const char* app = (const char*)sqlite3_column_text(select, 0);
        const int length = sqlite3_column_bytes(select, 2);
        (void)sqlite3_column_text(select, 1);
        if (app && strcmp(app, "PM_Fonts") == 0) {
            struct stat status;
            if (stat((const char*)sqlite3_column_text(select, 2), &status) == 0) ++rows;
        } else if (length > 0 && (size_t)length <= sizeof value) {
            memcpy(value, sqlite3_column_blob(select, 2), (size_t)length);
            ++rows;
        }
    }
    sqlite3_finalize(select);
    sqlite3_close(db);
    return rows > 0 && value[0] != 0 ? 0 : 1;
}
