import { CircleHelp, WifiOff } from 'lucide-react';
import { Link, NavLink } from 'react-router-dom';
import { BrandMark } from './BrandMark';
import { sidebarEntries } from './sidebarEntries';

export function Sidebar() {
  return (
    <aside className="sidebar" aria-label="Primary">
      <header className="sidebar__header">
        <BrandMark />
      </header>
      <nav className="sidebar__nav rings-inside" aria-label="Tolvane sections">
        <ul className="sidebar__list">
          {sidebarEntries.map(({ label, route, icon: Icon }) => (
            <li key={route}>
              <NavLink
                to={route}
                // The Dashboard is active on "/" only; every other entry also below its route.
                end={route === '/'}
                className={({ isActive }) => (isActive ? 'sidebar-link sidebar-link--active' : 'sidebar-link')}
              >
                <Icon size={19} aria-hidden="true" />
                <span className="sidebar-link__label">{label}</span>
              </NavLink>
            </li>
          ))}
        </ul>
      </nav>
      <footer className="sidebar__footer">
        <span className="offline-ready" title="Tolvane stores shop data locally">
          <WifiOff size={14} aria-hidden="true" />
          Offline ready
        </span>
        <Link className="sidebar-help" to="/settings?panel=shortcuts">
          <CircleHelp size={15} aria-hidden="true" />
          Help &amp; shortcuts
        </Link>
      </footer>
    </aside>
  );
}
