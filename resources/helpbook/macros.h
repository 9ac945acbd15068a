#ifdef _FORMAT_SINGLE_FILE
#define _HREF(topicfile,linkedtext) \
  <a href=\"_HELP_FILE#topicfile\">linkedtext</a>
#else
#define _HREF(topicfile,linkedtext) \
  <a href=\"topicfile.htm\">linkedtext</a>
#endif

#define PRODUCT \
Quillstack


#define VERSION \
1.25


#define TIP(text) \
<P><I>Tip:</I> text</P>


#define MENU(menu, item) \
<B>menu &gt; item</B>


#define KEY(keys) \
<KBD>keys</KBD>


