import { lazy } from 'react';
import { Navigate, Route, Routes } from 'react-router-dom';
import { DashboardPage } from '../dashboard/DashboardPage';
import { ScreenPlaceholder } from '../screens/ScreenPlaceholder';
import { AppShell } from './AppShell';

// Screens fetched the first time their route renders, each a chunk of its own.
const SettingsRoute = lazy(() => import('../settings/SettingsRoute'));
const ScheduleRoute = lazy(() => import('../schedule/ScheduleRoute'));
const ClientsRoute = lazy(() => import('../clients/ClientsRoute'));
const PetsRoute = lazy(() => import('../pets/PetsRoute'));

// Each screen arrives with its own feature; until then its route shows the screen's title.
const screens: ReadonlyArray<[path: string, title: string]> = [
  ['/check-in', 'Check in'],
  ['/grooming', 'Grooming queue'],
  ['/checkout', 'Checkout'],
  ['/messages', 'Messages'],
  ['/reports', 'Reports'],
  ['/staff', 'Staff'],
  ['/services', 'Services'],
  ['/support', 'Support'],
  ['/settings/imports', 'Import business data'],
];

/** The route table: every address lives after "#"; an unknown one is replaced by "/". */
export function AppRoutes() {
  return (
    <Routes>
      <Route element={<AppShell />}>
        <Route index element={<DashboardPage />} />
        {screens.map(([path, title]) => (
          <Route key={path} path={path} element={<ScreenPlaceholder title={title} />} />
        ))}
        <Route path="/schedule" element={<ScheduleRoute />} />
        <Route path="/settings" element={<SettingsRoute />} />
        {['/clients', '/clients/:clientId'].map((path) => <Route key={path} path={path} element={<ClientsRoute />} />)}
        {['/pets', '/pets/:petId'].map((path) => <Route key={path} path={path} element={<PetsRoute />} />)}
      </Route>
      <Route path="*" element={<Navigate to="/" replace />} />
    </Routes>
  );
}
