/* ansi_code_page: prints the ANSI code page of the system that it runs on, as a Windows program
 * sees it (GetACP), so that a test knows which code page Wine took from the locale. */
#include <stdio.h>
#include <windows.h>

int main(void) {
    printf("%u\n", GetACP());
    return 0;
}
