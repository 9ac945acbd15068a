/* Maps topic names to page files; A_b appears with two. */
Main_Topic_1_Intro_(ver_20)=doc-0003.htm
A_b=doc-0004.htm
A_b=doc-0005.htm
Grand=doc-0007.htm
