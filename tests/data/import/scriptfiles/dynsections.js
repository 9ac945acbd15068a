function toggleVisibility(o) { var i = o.getElementsByTagName('img')[0]; i.src = i.src.indexOf('closed') < 0 ? 'closed.png' : 'open.png'; }
