/* Numbers the topics from 500 upward; A_b takes two numbers. */
#define Main_Topic_1_Intro_(ver_20) 500
#define A_b 501
#define A_b 502
#define Grand 503
