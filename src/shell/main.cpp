/*
 * Hands the whole start-up to AppStartup::run.
 */
#include "shell/AppStartup.h"

int main(int argc, char** argv)
{
    AppStartup::run(argc, argv);
}
