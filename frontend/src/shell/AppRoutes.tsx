import { lazy, useEffect } from 'react';
import type { ShopSettings } from '../repository/records';
import { Navigate, Route, Routes } from 'react-router-dom';
import { DashboardPage } from '../dashboard/DashboardPage';
import { AppShell } from './AppShell';
import { lazyScreen } from './lazyScreen';
import { ShopStateProvider } from './ShopState';

// Screens fetched the first time their route renders, each a chunk of its own.
const SettingsRoute = lazy(() => import('../settings/SettingsRoute'));
const ScheduleRoute = lazy(() => import('../schedule/ScheduleRoute'));
const ReportsPage = lazy(() => import('../reports/ReportsPage'));
const SupportPage = lazy(() => import('../support/SupportPage'));
const ServicesRoute = lazy(() => import('../services/ServicesRoute'));
const StaffRoute = lazy(() => import('../staff/StaffRoute'));
const ImportsRoute = lazy(() => import('../imports/ImportsRoute'));
const CheckInRoute = lazyScreen(() => import('../checkIn/CheckInRoute'));
const GroomingRoute = lazyScreen(() => import('../grooming/GroomingRoute'));
const ClientsRoute = lazy(() => import('../clients/ClientsRoute'));
const PetsRoute = lazy(() => import('../pets/PetsRoute'));
const CheckoutRoute = lazyScreen(() => import('../checkout/CheckoutRoute'));
const MessagesRoute = lazy(() => import('../messages/MessagesRoute'));

// The shop floor's screens, opened all day from the front desk: their code is
// fetched as soon as the shell is up, so that none waits for it.
const floorScreens = [CheckInRoute, GroomingRoute, CheckoutRoute];

/**
 * The route table: every address lives after "#"; an unknown one is replaced
 * by "/". Every screen renders in the shell, over the shop state it holds,
 * which starts from `initialSettings` when the caller has just read them.
 */
export function AppRoutes({ initialSettings }: { initialSettings?: ShopSettings | undefined } = {}) {
  useEffect(() => {
    for (const screen of floorScreens) void screen.preload();
  }, []);
  return (
    <Routes>
      <Route
        element={
          <ShopStateProvider initialSettings={initialSettings}>
            <AppShell />
          </ShopStateProvider>
        }
      >
        <Route index element={<DashboardPage />} />
        <Route path="/schedule" element={<ScheduleRoute />} />
        <Route path="/checkout" element={<CheckoutRoute />} />
        <Route path="/settings" element={<SettingsRoute />} />
        <Route path="/reports" element={<ReportsPage />} />
        <Route path="/support" element={<SupportPage />} />
        <Route path="/services" element={<ServicesRoute />} />
        <Route path="/staff" element={<StaffRoute />} />
        <Route path="/settings/imports" element={<ImportsRoute />} />
        <Route path="/check-in" element={<CheckInRoute />} />
        <Route path="/grooming" element={<GroomingRoute />} />
        <Route path="/clients" element={<ClientsRoute />} />
        <Route path="/clients/:clientId" element={<ClientsRoute />} />
        <Route path="/pets" element={<PetsRoute />} />
        <Route path="/pets/:petId" element={<PetsRoute />} />
        <Route path="/messages" element={<MessagesRoute />} />
      </Route>
      <Route path="*" element={<Navigate to="/" replace />} />
    </Routes>
  );
}
