#include "app/htmleditor.h"

int main(int argc, char** argv)
{
    return heRunApplication(argc, argv);
}
